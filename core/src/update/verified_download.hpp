#pragma once

#include "result.hpp"
#include "runtime/runtime.hpp"
#include "runtime/task.hpp"
#include "update/minisign.hpp"
#include "update/update_check.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tintorel::update {

// The most an update download may weigh, and how long it may take.
inline constexpr std::uint64_t max_update_bytes = std::uint64_t{512} << 20;
inline constexpr auto update_download_timeout = std::chrono::minutes(30);

// What a download reports while it runs; either may be empty. They are called on a
// thread of the runtime's blocking pool, from inside the HTTP client: they must not throw.
struct DownloadCallbacks {
  // Each piece of the body as it arrives: its size, and the whole size when the server
  // announced it.
  std::function<void(std::uint64_t chunk_bytes, std::optional<std::uint64_t> total)> on_chunk;
  // The body is complete (before its signature is checked): its size.
  std::function<void(std::uint64_t bytes)> on_finished;
};

// Downloads the update's build and checks its signature with `key`; the value is the
// verified bytes. A failed request, a status other than 2xx, a body cut short or past
// `limit`, a signature that does not verify, a trusted comment other than
// "tintorel {latest} {target}" ("the update is signed as \"{comment}\" but the release
// manifest offers \"tintorel {latest} {target}\"") and a release not newer than
// `current` are errors: nothing unverified is returned. `update`, `key` and `callbacks` are copied before the call returns.
Task<Result<std::string>> download_verified(Runtime& runtime, const AvailableUpdate& update,
                                            const MinisignPublicKey& key, DownloadCallbacks callbacks,
                                            std::uint64_t limit = max_update_bytes);

}  // namespace tintorel::update
