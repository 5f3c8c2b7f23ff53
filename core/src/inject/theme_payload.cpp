#include "inject/theme_payload.hpp"

#include "inject/script_templates.hpp"
#include "package/page_data.hpp"
#include "result.hpp"

namespace tintorel::inject {

ThemeRecord theme_record_of(const package::ThemePackage& package) {
  return {.id = package.id, .display_name = package.display_name, .version = package.version, .copy = package.copy};
}

Result<RenderedTheme> render_theme(const package::ThemePackage& package) {
  ThemeRecord record = theme_record_of(package);
  auto payload = render_apply_payload(record, package.codex.css, package::image_data_urls(package));
  if (!payload) return std::unexpected(std::move(payload.error()));
  return RenderedTheme{std::move(record), std::move(*payload)};
}

}  // namespace tintorel::inject
