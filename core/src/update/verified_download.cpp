#include "update/verified_download.hpp"

#include "http/http_get.hpp"
#include "log/log.hpp"
#include "log/targets.hpp"
#include "result.hpp"
#include "update/semantic_version.hpp"

#include <fmt/format.h>

#include <span>

namespace tintorel::update {
namespace {

// Turns the transfer's running count into the pieces it grew by. A count that starts
// again (the response after a redirect) starts the pieces again.
class ChunkReporter {
 public:
  explicit ChunkReporter(const DownloadCallbacks& callbacks) : callbacks_(callbacks) {}

  void received(std::uint64_t total_received, std::optional<std::uint64_t> announced) {
    if (total_received < reported_) reported_ = 0;
    if (total_received == reported_) return;
    const std::uint64_t chunk = total_received - reported_;
    reported_ = total_received;
    if (callbacks_.on_chunk) callbacks_.on_chunk(chunk, announced);
  }

 private:
  const DownloadCallbacks& callbacks_;
  std::uint64_t reported_ = 0;
};

// 536870912 -> "512 MiB"     1000 -> "1000 bytes"
std::string size_text(std::uint64_t bytes) {
  return bytes % (1 << 20) == 0 ? fmt::format("{} MiB", bytes >> 20) : fmt::format("{} bytes", bytes);
}

Result<std::string> fetch(const AvailableUpdate& update, const DownloadCallbacks& callbacks, std::uint64_t limit) {
  log::write(log::Level::debug, log_targets::update, "downloading the update", {{"url", update.url}});
  ChunkReporter reporter(callbacks);
  const http::Request request{
      .url = update.url,
      .timeout = update_download_timeout,
      .body_limit = limit,
      .progress = [&reporter](std::uint64_t received, std::optional<std::uint64_t> total) {
        reporter.received(received, total);
      }};
  auto response = http::get(request);
  if (!response) {
    return std::unexpected(fmt::format("the update download from {} failed: {}", update.url, response.error()));
  }
  if (!response->success()) {
    return std::unexpected(fmt::format("the update download from {} failed: the server answered {}", update.url,
                                       response->status_text()));
  }
  if (response->over_limit) {
    return std::unexpected(fmt::format("the update at {} is larger than the {} limit", update.url, size_text(limit)));
  }
  if (response->body_error) {
    return std::unexpected(
        fmt::format("the update download from {} was cut short: {}", update.url, *response->body_error));
  }
  // The client's progress reports may stop short of the last bytes.
  reporter.received(response->body.size(), response->content_length);
  return std::move(response->body);
}

// The manifest's version and target are not signed; the trusted comment is, and the
// release tool writes it as "tintorel {version} {target}". A build signed for another
// release or platform, or a release not newer than the running one, is refused.
Result<void> is_the_offered_release(const AvailableUpdate& update, std::string_view signed_comment) {
  const std::string offered = fmt::format("tintorel {} {}", update.latest, update.target);
  if (signed_comment != offered) {
    return std::unexpected(fmt::format("the update is signed as \"{}\" but the release manifest offers \"{}\"",
                                       signed_comment, offered));
  }
  const auto latest = parse_semantic_version(update.latest);
  if (!latest) return std::unexpected(latest.error());
  const auto running = parse_semantic_version(update.current);
  if (!running) return std::unexpected(running.error());
  if (*latest <= *running) {
    return std::unexpected(
        fmt::format("release {} is not newer than the running version {}", update.latest, update.current));
  }
  return {};
}

Result<std::string> download_and_verify(const AvailableUpdate& update, const MinisignPublicKey& key,
                                        const DownloadCallbacks& callbacks, std::uint64_t limit) {
  auto body = fetch(update, callbacks, limit);
  if (!body) return body;
  if (callbacks.on_finished) callbacks.on_finished(body->size());
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(body->data()), body->size());
  const auto comment = verify_minisign(bytes, update.signature, key);
  if (!comment) return std::unexpected(comment.error());
  if (auto offered = is_the_offered_release(update, *comment); !offered) return std::unexpected(offered.error());
  return body;
}

}  // namespace

Task<Result<std::string>> download_verified(Runtime& runtime, const AvailableUpdate& update,
                                            const MinisignPublicKey& key, DownloadCallbacks callbacks,
                                            std::uint64_t limit) {
  return runtime.run_blocking([update, key, callbacks = std::move(callbacks), limit] {
    return download_and_verify(update, key, callbacks, limit);
  });
}

}  // namespace tintorel::update
