#include "cdp/target.hpp"

#include "json/record.hpp"
#include "json/strict_parse.hpp"
#include "result.hpp"

namespace tintorel::cdp {
namespace {

// Pairs each JSON member name with the struct member it fills; a new CdpTarget member needs an
// entry here to be read.
constexpr json::Field<CdpTarget> target_fields[] = {
    json::required<&CdpTarget::id>("id"),
    json::optional<&CdpTarget::title>("title"),
    json::optional<&CdpTarget::url>("url"),
    json::optional<&CdpTarget::type>("type"),
    json::required<&CdpTarget::web_socket_debugger_url>("webSocketDebuggerUrl"),
};
constexpr json::Schema<CdpTarget> target_schema{"struct CdpTarget", target_fields};

}  // namespace

Result<std::vector<CdpTarget>> read_target_list(std::string_view body) {
  auto document = json::parse_strict(body);
  if (!document) return std::unexpected(std::move(document.error()));
  return json::sequence<json::record<target_schema>>(*document, json::Place());
}

bool is_codex_page(const CdpTarget& target) { return target.type == "page" && target.url.starts_with("app://"); }

}  // namespace tintorel::cdp
