#pragma once

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <string>

namespace tintorel::testing {

// The smallest valid package, as a JSON object to change before serialising.
inline boost::json::object minimal_package(std::string id = "ocean", std::uint32_t version = 3) {
  return boost::json::object{
      {"format", "tintorel"},
      {"schemaVersion", 1},
      {"theme", {{"id", id}, {"displayName", "Ocean Breeze"}, {"version", version}}},
      {"targets", {{"codex", {{"css", "body { color: #123; }"}}}}},
  };
}

inline std::string text_of(const boost::json::value& package) { return boost::json::serialize(package); }

// A package for library tests: its id, version and name, a style sheet, an accent
// colour and a small hero picture.
inline std::string package_text(const std::string& id, std::uint32_t version, const std::string& name,
                                const std::string& css = "body{color:#123}") {
  auto package = minimal_package(id, version);
  package["theme"].as_object()["displayName"] = name;
  package["targets"] = {{"codex", {{"css", css}, {"options", {{"baseTheme", {{"accent", "#0A0B0C"}}}}}}}};
  package["assets"] = {{"images", {{"hero", {{"filename", "h.png"}, {"base64", "QUJD"}}}}}};
  return text_of(package);
}

}  // namespace tintorel::testing
