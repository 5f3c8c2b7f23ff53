#pragma once

#include "result.hpp"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::update {

// A release's version, MAJOR.MINOR.PATCH with an optional pre-release after '-'; build
// metadata after '+' is read and dropped, as it plays no part in ordering.
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release = {};  // "rc.1" -> {"rc", "1"}

  // Semantic versioning's precedence:
  //   0.1.9 < 0.1.10     1.0.0-rc.1 < 1.0.0     1.0.0-alpha < 1.0.0-alpha.1
  //   1.0.0-2 < 1.0.0-10 < 1.0.0-beta (numbers before words)
  std::strong_ordering operator<=>(const SemanticVersion& other) const;
  bool operator==(const SemanticVersion& other) const = default;
};

// Reads "1.2.3", "v1.2.3", "1.2.3-rc.1+build.5". Numbers have no leading zeros;
// identifiers are ASCII letters, digits and '-'.
//   "1.2"  -> "\"1.2\" is not a semantic version (MAJOR.MINOR.PATCH)"
Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace tintorel::update
