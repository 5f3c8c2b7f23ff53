/*
 * Asks the local DevTools endpoint for its version document and picks the "Browser" string out of
 * it, ending at the first step that fails with that step's error text.
 */
#include "cdp/browser_version.hpp"

#include "cdp/detail/http_get.hpp"
#include "json/fields.hpp"
#include "json/strict_parse.hpp"

#include <fmt/format.h>

namespace tintorel::cdp {

Task<Result<std::string>> browser_version(std::uint16_t port, std::chrono::milliseconds limit) {
  auto reply = co_await detail::http_get(port, "/json/version", limit);
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  // http_get() fails only on transport errors, so a 404 arrives here as a reply and becomes "HTTP
  // 404 Not Found".
  if (reply->status < 200 || reply->status > 299) {
    co_return std::unexpected(fmt::format("HTTP {} {}", reply->status, reply->reason));
  }
  auto document = json::parse_strict(reply->body);
  if (!document) co_return std::unexpected(std::move(document.error()));
  const auto* object = document->if_object();
  if (object == nullptr) co_return std::unexpected(json::invalid_type(*document, "a map"));
  co_return json::field<std::string>(*object, "Browser");
}

}  // namespace tintorel::cdp
