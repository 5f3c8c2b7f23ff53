#pragma once

#include "result.hpp"
#include "runtime/runtime.hpp"
#include "runtime/task.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tintorel::update {

// How long one endpoint may take to answer, and the most a manifest may weigh.
inline constexpr auto manifest_timeout = std::chrono::seconds(30);
inline constexpr std::uint64_t max_manifest_bytes = 1 << 20;

// A release newer than the running program, with its build for this platform.
struct AvailableUpdate {
  std::string current;  // the running version
  std::string latest;   // the release's version, as its manifest writes it
  std::string target;   // the platform: "linux-x86_64"
  std::string url;      // the build to download
  std::optional<std::string> notes;
  std::string signature;  // the whole text of the build's .minisig file
};

// Asks the endpoints for the release manifest, in order; the next one only when the
// one before gives no usable answer (no connection, a status other than 2xx, a
// malformed manifest). nullopt when the release is not newer than `current_version`.
// Errors: no endpoints, none of them answered (each one's reason is told), the running
// version is not a semantic version, or the release has no build for `target`.
Task<Result<std::optional<AvailableUpdate>>> check_for_update(Runtime& runtime, std::vector<std::string> endpoints,
                                                              std::string current_version, std::string target);

}  // namespace tintorel::update
