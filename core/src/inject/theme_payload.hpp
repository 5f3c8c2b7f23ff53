#pragma once

#include "result.hpp"
#include "inject/theme_record.hpp"
#include "package/theme_package.hpp"

#include <expected>
#include <string>

namespace tintorel::inject {

// What goes into Codex for one loaded package: the record the verify step expects
// and the apply script with the package's style sheet and pictures filled in. The
// apply flow and the preview command both send exactly this.
struct RenderedTheme {
  ThemeRecord record;
  std::string payload;
};

ThemeRecord theme_record_of(const package::ThemePackage& package);

Result<RenderedTheme> render_theme(const package::ThemePackage& package);

}  // namespace tintorel::inject
