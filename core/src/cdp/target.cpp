#include "cdp/target.hpp"

#include "json/fields.hpp"
#include "json/strict_parse.hpp"

#include <fmt/format.h>

namespace tintorel::cdp {
namespace {

std::expected<std::string, std::string> text_or_empty(const boost::json::object& entry, std::string_view key) {
  auto value = json::optional_field<std::string>(entry, key);
  if (!value) return std::unexpected(std::move(value.error()));
  return value->value_or("");
}

std::expected<CdpTarget, std::string> read_target(const boost::json::value& value) {
  const auto* entry = value.if_object();
  if (entry == nullptr) {
    return std::unexpected(fmt::format("invalid type: {}, expected struct CdpTarget", json::describe(value)));
  }
  CdpTarget target;
  for (auto [key, out, required] : {std::tuple{"id", &target.id, true},
                                    {"title", &target.title, false},
                                    {"url", &target.url, false},
                                    {"type", &target.type, false},
                                    {"webSocketDebuggerUrl", &target.web_socket_debugger_url, true}}) {
    auto text = required ? json::field<std::string>(*entry, key) : text_or_empty(*entry, key);
    if (!text) return std::unexpected(std::move(text.error()));
    *out = std::move(*text);
  }
  return target;
}

}  // namespace

std::expected<std::vector<CdpTarget>, std::string> read_target_list(std::string_view body) {
  auto document = json::parse_strict(body);
  if (!document) return std::unexpected(std::move(document.error()));
  const auto* entries = document->if_array();
  if (entries == nullptr) {
    return std::unexpected(fmt::format("invalid type: {}, expected a sequence", json::describe(*document)));
  }
  std::vector<CdpTarget> targets;
  targets.reserve(entries->size());
  for (const boost::json::value& value : *entries) {
    auto target = read_target(value);
    if (!target) return std::unexpected(std::move(target.error()));
    targets.push_back(std::move(*target));
  }
  return targets;
}

bool is_codex_page(const CdpTarget& target) { return target.type == "page" && target.url.starts_with("app://"); }

}  // namespace tintorel::cdp
