#pragma once

#include "result.hpp"
#include "package/package_file.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace tintorel::package {

// Reads and checks the text of a .tintorel package. The first failed check gives the
// error, in this order: the JSON reading ("invalid theme JSON: ..."), format,
// schemaVersion, theme id, display name, at least one target, the codex target, then
// per target in ascending key order its id syntax and a non-empty css.
Result<ThemePackageFile> parse_package_text(std::string_view text);

// Reads a target's `baseTheme` settings as a package's reading does; the error is the
// reader's, e.g. "invalid type: string \"high\", expected a number".
Result<BaseTheme> read_base_theme(boost::json::value value);

}  // namespace tintorel::package
