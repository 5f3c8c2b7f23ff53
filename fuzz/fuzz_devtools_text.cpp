// Text that Codex's DevTools endpoint sends: WebSocket frames (replies, events and
// anything else) and "/json/list" bodies, through the strict JSON reader.
#include "cdp/detail/evaluation_result.hpp"
#include "cdp/detail/reply.hpp"
#include "cdp/target.hpp"
#include "json/strict_parse.hpp"
#include "quiet_log.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tintorel::fuzz::silence_logging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tintorel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto reply = cdp::detail::read_reply(text); reply && reply->reply) {
    (void)cdp::detail::evaluation_result(*reply->reply);
  }
  if (const auto targets = cdp::read_target_list(text)) {
    for (const cdp::CdpTarget& target : *targets) (void)cdp::is_codex_page(target);
  }
  (void)json::parse_strict(text);
  return 0;
}
