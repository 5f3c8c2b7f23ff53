#include "state/settings.hpp"

#include "json/fields.hpp"
#include "json/pretty.hpp"
#include "json/strict_parse.hpp"

namespace tintorel::app {

std::optional<AppSettings> settings_from_text(std::string_view text) {
  const auto document = json::parse_strict(text);
  if (!document || !document->is_object()) return std::nullopt;
  const auto& object = document->get_object();
  const auto port = json::field<std::uint16_t>(object, "cdpPort");
  auto applied = json::optional_field<std::string>(object, "appliedThemeId");
  if (!port || !applied) return std::nullopt;
  return AppSettings{.cdp_port = *port, .applied_theme_id = std::move(*applied)};
}

std::string settings_to_text(const AppSettings& settings) {
  boost::json::object object;
  object["cdpPort"] = settings.cdp_port;
  object["appliedThemeId"] = settings.applied_theme_id ? boost::json::value(*settings.applied_theme_id) : nullptr;
  return json::to_pretty(object);
}

}  // namespace tintorel::app
