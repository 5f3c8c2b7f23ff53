#include "runtime/poll.hpp"
#include "state/instance_channel.hpp"
#include "state/single_instance.hpp"

#include <chrono>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;

// How long a later start waits for a just-started instance to listen.
constexpr std::chrono::milliseconds listen_wait = 3s;

}  // namespace

Result<void> ask_instance(const AppPaths& paths, InstanceRole role, std::string_view request) {
  const auto asked = poll_blocking(listen_wait, 50ms, [&](std::chrono::milliseconds) -> Look<void> {
    auto answered = ask_instance_once(paths, role, request);
    if (!answered) return std::unexpected(KeepWaiting{std::move(answered.error())});
    return {};
  });
  if (!asked) return std::unexpected(asked.error().last_error);
  return {};
}

}  // namespace tintorel::app
