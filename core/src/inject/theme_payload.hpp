#pragma once

#include "result.hpp"
#include "inject/script_templates.hpp"
#include "inject/theme_record.hpp"
#include "package/theme_package.hpp"

#include <expected>
#include <optional>
#include <string>

namespace tintorel::inject {

// What the engine puts into a page: the apply script and, when they travel apart from
// it, the theme's pictures in a script of their own. The pictures are nearly all of a
// theme's bytes, and Chromium's cost of taking a script grows with its size: apart,
// they cross the socket while the page settles, and a page re-themed with the same
// pictures is sent the apply script only.
struct ThemePayload {
  ThemePayload() = default;
  // An apply script that carries its pictures inside (implicit: such a script is a
  // whole payload).
  ThemePayload(std::string script) : script(std::move(script)) {}
  ThemePayload(std::string script, PictureScript pictures) : script(std::move(script)), pictures(std::move(pictures)) {}

  std::string script;
  std::optional<PictureScript> pictures;
};

// What goes into Codex for one loaded package: the record the verify step expects
// and the payload with the package's style sheet and pictures filled in. The apply
// flow and the preview command both send exactly this.
struct RenderedTheme {
  ThemeRecord record;
  ThemePayload payload;
};

ThemeRecord theme_record_of(const package::ThemePackage& package);

// The payload with the pictures apart from the apply script.
Result<RenderedTheme> render_theme(const package::ThemePackage& package);

}  // namespace tintorel::inject
