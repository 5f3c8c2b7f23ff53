/*
 * Converts the settings record to and from the text of settings.json. Reading is all or nothing:
 * one bad field refuses the whole text, while an absent optional field takes its default from
 * AppSettings. The port's lower limit is not checked here, so a cdpPort of 80 is read as 80. Both
 * functions spell out the keys, which must stay the same in each or saved values would not come
 * back.
 */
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
  const AppSettings defaults;
  const auto keep = json::optional_field<bool>(object, "keepThemedWhenClosed");
  const auto start = json::optional_field<bool>(object, "startCodexThemed");
  const auto restart = json::optional_field<bool>(object, "restartCodexToApply");
  // The optional fields have two layers: the outer is empty for a wrong type, the inner for an
  // absent key.
  if (!port || !applied || !keep || !start || !restart) return std::nullopt;
  return AppSettings{.cdp_port = *port,
                     .applied_theme_id = std::move(*applied),
                     .keep_themed_when_closed = keep->value_or(defaults.keep_themed_when_closed),
                     .start_codex_themed = start->value_or(defaults.start_codex_themed),
                     .restart_codex_to_apply = restart->value_or(defaults.restart_codex_to_apply)};
}

std::string settings_to_text(const AppSettings& settings) {
  boost::json::object object;
  object["cdpPort"] = settings.cdp_port;
  object["appliedThemeId"] = settings.applied_theme_id ? boost::json::value(*settings.applied_theme_id) : nullptr;
  object["keepThemedWhenClosed"] = settings.keep_themed_when_closed;
  object["startCodexThemed"] = settings.start_codex_themed;
  object["restartCodexToApply"] = settings.restart_codex_to_apply;
  return json::to_pretty(object);
}

}  // namespace tintorel::app
