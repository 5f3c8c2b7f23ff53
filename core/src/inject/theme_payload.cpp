/*
 * Turns a loaded package into what is sent to a page: its record, an apply script and a separate
 * pictures script, tied together by the pictures' key.
 */
#include "inject/theme_payload.hpp"

#include "package/page_data.hpp"
#include "result.hpp"

namespace tintorel::inject {

ThemeRecord theme_record_of(const package::ThemePackage& package) {
  return {.id = package.id, .display_name = package.display_name, .version = package.version, .copy = package.copy};
}

Result<RenderedTheme> render_theme(const package::ThemePackage& package) {
  ThemeRecord record = theme_record_of(package);
  PictureScript pictures = render_pictures(package::image_data_urls(package));
  // Needs pictures.key, so it must run before pictures is moved into the payload.
  auto script = render_apply_payload_apart(record, package.codex.css, pictures.key);
  if (!script) return std::unexpected(std::move(script.error()));
  return RenderedTheme{std::move(record), ThemePayload(std::move(*script), std::move(pictures))};
}

}  // namespace tintorel::inject
