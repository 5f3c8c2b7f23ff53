#include "cdp/target_list.hpp"

#include "cdp/detail/http_get.hpp"
#include "result.hpp"
#include "runtime/poll.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tintorel::cdp {
namespace {

namespace asio = boost::asio;
constexpr std::chrono::milliseconds request_limit{1500};
constexpr std::chrono::milliseconds pause_between_attempts{350};

// An empty result counts as a failure here, so that the caller's loop asks again while the
// endpoint answers but has no page yet.
asio::awaitable<Result<std::vector<CdpTarget>>> list_codex_pages_once(std::uint16_t port,
                                                                       std::chrono::milliseconds limit) {
  auto targets = co_await list_targets(port, limit);
  if (!targets) co_return std::unexpected(std::move(targets.error()));
  std::erase_if(*targets, [](const CdpTarget& target) { return !is_codex_page(target); });
  if (targets->empty()) co_return std::unexpected(std::string("no app:// page targets"));
  co_return std::move(*targets);
}

}  // namespace

asio::awaitable<Result<std::vector<CdpTarget>>> list_targets(std::uint16_t port, std::chrono::milliseconds limit) {
  auto reply = co_await detail::http_get(port, "/json/list", limit);
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  // Checked before parsing, so an error page is reported by its status and not as malformed JSON.
  if (reply->status < 200 || reply->status > 299) {
    co_return std::unexpected(fmt::format("HTTP {} {}", reply->status, reply->reason));
  }
  co_return read_target_list(reply->body);
}

asio::awaitable<Result<std::vector<CdpTarget>>> list_codex_targets(
    std::uint16_t port, std::chrono::milliseconds timeout) {
  // Neither an attempt nor a pause runs past the time-out.
  auto look = [port](std::chrono::milliseconds time_left) -> Task<Look<std::vector<CdpTarget>>> {
    // With 400 ms left the request gets 400 ms, not 1500.
    auto targets = co_await list_codex_pages_once(port, std::min(request_limit, time_left));
    // Each failure, a refused connection included, is passed on as a reason to wait; its text
    // becomes last_error below.
    if (!targets) co_return std::unexpected(KeepWaiting{std::move(targets.error())});
    co_return std::move(*targets);
  };
  auto targets = co_await poll(timeout, pause_between_attempts, std::move(look));
  if (targets) co_return std::move(*targets);
  co_return std::unexpected(
      fmt::format("No Codex renderer target on 127.0.0.1:{}: {}", port, targets.error().last_error));
}

}  // namespace tintorel::cdp
