#include "update/release_manifest.hpp"

#include "json/fields.hpp"
#include "json/strict_parse.hpp"
#include "result.hpp"

#include <boost/json/object.hpp>
#include <fmt/format.h>

namespace tintorel::update {
namespace {

constexpr std::string_view manifest = "the release manifest";

// A string member of `object` in the manifest's words; `owner` names the object.
Result<std::string> string_member(const boost::json::object& object, std::string_view key, std::string_view owner) {
  auto text = json::member<std::string>(object, key);
  if (text) return std::move(*text);
  if (text.error().missing) return std::unexpected(fmt::format("{} has no \"{}\"", owner, key));
  return std::unexpected(fmt::format("\"{}\" in {} is not a string", key, owner));
}

// Absent and null read alike.
Result<std::optional<std::string>> optional_string(const boost::json::object& object, std::string_view key) {
  auto text = json::optional_field<std::string>(object, key);
  if (!text) return std::unexpected(fmt::format("\"{}\" in {} is not a string", key, manifest));
  return text;
}

Result<ReleaseArtifact> read_artifact(const boost::json::value& value, std::string_view target) {
  const std::string owner = fmt::format("{}'s build for {}", manifest, target);
  const boost::json::object* object = value.if_object();
  if (object == nullptr) return std::unexpected(fmt::format("{} is not a JSON object", owner));
  auto url = string_member(*object, "url", owner);
  if (!url) return std::unexpected(std::move(url.error()));
  if (!url->starts_with("https://") && !url->starts_with("http://")) {
    return std::unexpected(fmt::format("{} has a \"url\" that is not an http or https address: {}", owner, *url));
  }
  auto signature = string_member(*object, "signature", owner);
  if (!signature) return std::unexpected(std::move(signature.error()));
  return ReleaseArtifact{std::move(*url), std::move(*signature)};
}

Result<std::map<std::string, ReleaseArtifact>> read_platforms(const boost::json::object& object) {
  const boost::json::value* value = object.if_contains("platforms");
  if (value == nullptr) return std::unexpected(fmt::format("{} has no \"platforms\"", manifest));
  const boost::json::object* platforms = value->if_object();
  if (platforms == nullptr) return std::unexpected(fmt::format("\"platforms\" in {} is not a JSON object", manifest));
  std::map<std::string, ReleaseArtifact> artifacts;
  for (const auto& [target, entry] : *platforms) {
    auto artifact = read_artifact(entry, target);
    if (!artifact) return std::unexpected(std::move(artifact.error()));
    artifacts.emplace(std::string(target), std::move(*artifact));
  }
  return artifacts;
}

Result<ReleaseManifest> read_manifest_object(const boost::json::object& object) {
  auto version = string_member(object, "version", manifest);
  if (!version) return std::unexpected(std::move(version.error()));
  auto parsed = parse_semantic_version(*version);
  if (!parsed) {
    return std::unexpected(fmt::format("{}'s version \"{}\" is not a semantic version", manifest, *version));
  }
  auto notes = optional_string(object, "notes");
  if (!notes) return std::unexpected(std::move(notes.error()));
  auto pub_date = optional_string(object, "pub_date");
  if (!pub_date) return std::unexpected(std::move(pub_date.error()));
  auto platforms = read_platforms(object);
  if (!platforms) return std::unexpected(std::move(platforms.error()));
  return ReleaseManifest{std::move(*version), std::move(*parsed), std::move(*notes), std::move(*pub_date),
                         std::move(*platforms)};
}

}  // namespace

Result<ReleaseManifest> read_release_manifest(std::string_view json) {
  const auto document = json::parse_strict(json);
  if (!document) return std::unexpected(fmt::format("{} is not valid JSON: {}", manifest, document.error()));
  const boost::json::object* object = document->if_object();
  if (object == nullptr) return std::unexpected(fmt::format("{} is not a JSON object", manifest));
  return read_manifest_object(*object);
}

}  // namespace tintorel::update
