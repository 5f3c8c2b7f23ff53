/*
 * Converts the settings to and from JSON text and carries that text between memory and the
 * settings file. Parsing is all or nothing: one field that cannot be read rejects the whole
 * document. Loading turns a rejected or unreadable file into defaults without telling the caller,
 * while saving returns its errors.
 */
#include "lib/settings.hpp"

#include "json/fields.hpp"
#include "json/pretty.hpp"
#include "json/strict_parse.hpp"
#include "platform/atomic_write.hpp"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace tintorel::app {
namespace {

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return std::move(content).str();
}

}  // namespace

std::optional<AppSettings> settings_from_text(std::string_view text) {
  const auto document = json::parse_strict(text);
  if (!document || !document->is_object()) return std::nullopt;
  const auto& object = document->get_object();
  const auto port = json::field<std::uint16_t>(object, "cdpPort");
  auto applied = json::optional_field<std::string>(object, "appliedThemeId");
  // There are two layers here: an empty applied means the field could not be read and rejects the
  // file, while an empty optional inside it means no theme is applied.
  if (!port || !applied) return std::nullopt;
  return AppSettings{.cdp_port = *port, .applied_theme_id = std::move(*applied)};
}

std::string settings_to_text(const AppSettings& settings) {
  boost::json::object object;
  object["cdpPort"] = settings.cdp_port;
  object["appliedThemeId"] = settings.applied_theme_id ? boost::json::value(*settings.applied_theme_id) : nullptr;
  return json::to_pretty(object);
}

AppSettings load_settings(const AppPaths& paths) {
  const auto path = settings_path(paths);
  if (!path) return {};
  const auto text = read_whole_file(*path);
  if (!text) return {};
  auto settings = settings_from_text(*text).value_or(AppSettings{});
  // Just the port is replaced, so a file with cdpPort 80 and an applied theme loads as port 9335
  // with that theme kept.
  if (settings.cdp_port < lowest_cdp_port) settings.cdp_port = default_cdp_port;
  return settings;
}

std::expected<void, std::string> save_settings(const AppPaths& paths, const AppSettings& settings) {
  // The upper bound needs no test, since a 16-bit port cannot exceed 65535.
  if (settings.cdp_port < lowest_cdp_port) {
    return std::unexpected(fmt::format("invalid CDP port {} (allowed 1024\u201365535)", settings.cdp_port));
  }
  const auto path = settings_path(paths);
  if (!path) return std::unexpected(path.error());
  if (auto written = platform::write_atomically(*path, settings_to_text(settings)); !written) {
    return std::unexpected(fmt::format("write settings {}: {}", path->string(), written.error()));
  }
  return {};
}

}  // namespace tintorel::app
