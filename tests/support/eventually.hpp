#pragma once

#include "runtime/poll.hpp"

#include <chrono>

namespace tintorel::testing {

// Polls `done` every 25 ms until it holds or `limit` passes; says whether it held.
template <class Condition>
bool eventually(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto held = poll_blocking(limit, std::chrono::milliseconds(25), [&done](std::chrono::milliseconds) -> Look<void> {
    if (done()) return {};
    return std::unexpected(KeepWaiting{});
  });
  return held.has_value();
}

}  // namespace tintorel::testing
