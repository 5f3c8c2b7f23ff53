#pragma once

#include "result.hpp"
#include "update/semantic_version.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::update {

// One platform's build of a release.
struct ReleaseArtifact {
  std::string url;        // http or https
  std::string signature;  // the whole text of its .minisig file
};

// The release server's description of its latest release:
//   {"version": "0.2.0", "notes": "...", "pub_date": "2026-12-01T10:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "untrusted comment: ..."}}}
// "notes" and "pub_date" may be absent or null; unknown keys are ignored.
struct ReleaseManifest {
  std::string version;  // as the manifest writes it
  SemanticVersion parsed_version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;  // carried as written
  std::map<std::string, ReleaseArtifact> platforms;  // by target name: "linux-x86_64"
};

// Reads a manifest strictly; the error says what is wrong with it:
//   "the release manifest has no \"version\""
//   "the release manifest's version \"x\" is not a semantic version"
Result<ReleaseManifest> read_release_manifest(std::string_view json);

}  // namespace tintorel::update
