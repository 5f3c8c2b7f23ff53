#pragma once

#include <chrono>
#include <thread>

namespace tintorel::testing {

// Polls `done` every 25 ms until it holds or `limit` passes; says whether it held.
template <class Condition>
bool eventually(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return true;
}

}  // namespace tintorel::testing
