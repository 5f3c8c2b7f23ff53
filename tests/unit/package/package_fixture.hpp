#pragma once

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <string>

namespace tintorel::package::testing {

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

}  // namespace tintorel::package::testing
