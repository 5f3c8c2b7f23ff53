#include "cdp/session.hpp"

#include "cdp/detail/command.hpp"
#include "cdp/detail/evaluation_result.hpp"
#include "cdp/detail/pending_table.hpp"
#include "cdp/detail/reader.hpp"
#include "cdp/detail/transport.hpp"
#include "cdp/detail/within.hpp"
#include "log/log.hpp"
#include "log/targets.hpp"
#include "result.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

namespace tintorel::cdp {
namespace {

namespace asio = boost::asio;

// Page payloads carry images as data URLs; Chromium needs a while to parse them.
constexpr std::size_t large_text = 500'000;
constexpr std::chrono::milliseconds large_text_timeout = std::chrono::seconds(120);
// How long closing waits for the page's own Close frame; the socket is dropped after.
constexpr std::chrono::milliseconds close_wait = std::chrono::seconds(2);

}  // namespace

asio::awaitable<Result<std::unique_ptr<CdpSession>>> CdpSession::connect(
    CdpTarget target, std::chrono::milliseconds timeout) {
  auto transport = co_await detail::Transport::open(target.web_socket_debugger_url, timeout);
  if (!transport) co_return std::unexpected(std::move(transport.error()));
  auto session = std::make_unique<CdpSession>(std::move(*transport), timeout);

  // Page only: Chromium runs scripts added for new documents only for a session with
  // Page enabled, and Runtime.evaluate needs no domain. With Runtime enabled, a session
  // held for its early script would be sent every console message and exception of
  // the page for as long as the theme is applied.
  if (auto enabled = co_await session->call("Page.enable", {}, timeout); !enabled) {
    co_return std::unexpected(std::move(enabled.error()));
  }
  log::debug(log_targets::cdp, "CDP session ready: target {}", target.id);
  co_return std::move(session);
}

CdpSession::CdpSession(std::shared_ptr<detail::Transport> transport, std::chrono::milliseconds request_timeout)
    : transport_(std::move(transport)),
      pending_(std::make_shared<detail::PendingTable>()),
      closed_(std::make_shared<std::atomic<bool>>(false)),
      request_timeout_(request_timeout) {
  asio::co_spawn(transport_->strand(), detail::read_replies(transport_, pending_, closed_), asio::detached);
}

CdpSession::~CdpSession() { transport_->abandon(); }

asio::awaitable<Result<boost::json::value>> CdpSession::call(std::string method, boost::json::object params,
                                                             std::chrono::milliseconds timeout) {
  return send(detail::Command{.method = std::move(method), .params = std::move(params)}, timeout);
}

asio::awaitable<Result<boost::json::value>> CdpSession::send(detail::Command command,
                                                             std::chrono::milliseconds timeout) {
  if (closed_->load()) co_return std::unexpected(std::string("CDP session is closed"));
  const std::uint64_t id = next_id_.fetch_add(1);
  auto slot = pending_->add(id, co_await asio::this_coro::executor);

  const std::string method = command.method;
  if (auto sent = co_await transport_->write_text(detail::command_text(id, std::move(command)), timeout); !sent) {
    pending_->remove(id);
    co_return std::unexpected("CDP send failed: " + sent.error());
  }

  auto reply = co_await detail::within(timeout, slot->wait());
  if (!reply) {
    pending_->remove(id);
    co_return std::unexpected("CDP request timed out: " + method);
  }
  co_return std::move(*reply);
}

std::chrono::milliseconds CdpSession::timeout_for(std::string_view text) const {
  return text.size() > large_text ? std::max(request_timeout_, large_text_timeout) : request_timeout_;
}

asio::awaitable<Result<boost::json::value>> CdpSession::evaluate(std::string expression) {
  const auto timeout = timeout_for(expression);
  detail::Command command{
      .method = "Runtime.evaluate",
      .params = boost::json::object{{"awaitPromise", true}, {"returnByValue", true}, {"userGesture", false}},
      .script_param = "expression",
      .script = std::move(expression)};
  auto reply = co_await send(std::move(command), timeout);
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  co_return detail::evaluation_result(*reply);
}

asio::awaitable<Result<boost::json::value>> CdpSession::add_script_on_new_document(std::string source, bool run_now) {
  const auto timeout = timeout_for(source);
  detail::Command command{.method = "Page.addScriptToEvaluateOnNewDocument", .script_param = "source",
                          .script = std::move(source)};
  if (run_now) command.params["runImmediately"] = true;
  co_return co_await send(std::move(command), timeout);
}

asio::awaitable<Result<void>> CdpSession::remove_script_on_new_document(std::string identifier) {
  boost::json::object params{{"identifier", std::move(identifier)}};
  auto reply = co_await call("Page.removeScriptToEvaluateOnNewDocument", std::move(params), request_timeout_);
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  co_return Result<void>();
}

asio::awaitable<void> CdpSession::close() {
  closed_->store(true);
  // Beast's close waits for the peer's Close, and the reader would then fail what is
  // left as "socket closed": fail it as closed by us first.
  pending_->fail_all("CDP session closed");
  co_await transport_->close(close_wait);
  log::debug(log_targets::cdp, "CDP session closed");
}

}  // namespace tintorel::cdp
