#pragma once

#include "codex_config/config_scan.hpp"
#include "result.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::app {

// The [desktop] table of a Codex config, where the appearance settings live, and the
// edits writing and restoring share.

// Whether the scanned text can take the appearance settings. Fails when the file sets
// desktop values without a [desktop] header (dotted keys, an inline table, an array of
// tables) or has a table below one of our settings ([desktop.appearanceTheme]), which
// the lines written would contradict; when a name that may spell desktop or one of
// our settings is written with escapes, which are not read; and when it ends inside a
// multi-line value, which would swallow the lines added.
Result<void> check_desktop_edit(const ConfigScan& scan);

// The body of the [desktop] table before the settings are edited: the bodies of all
// [desktop] tables of the text, merged into one; empty when there is none.
std::string desktop_body(const ConfigScan& scan);

// A config text edited, and whether it differs from the text read.
struct EditedConfig {
  std::string text;
  bool changed = false;
};

// The scanned text without the legacy chrome tables and the appearance settings above
// the first table, its [desktop] tables as one in the place of the first with `body`
// as its body (or one added at the end), and `tail` after it all. Written once, from
// slices of the text read.
EditedConfig edited_config(const ConfigScan& scan, std::string_view body, std::string_view tail);
// The same edit made to `text`, the buffer `scan` was made of (which it leaves stale),
// and whether it changed. When only the body of the one [desktop] table changes or a
// table is added at the end, the rest of the text stays where it is; the change is
// then told from the edit itself.
bool edit_config(std::string& text, const ConfigScan& scan, std::string_view body, std::string_view tail);

// `body` without the statements that set `key` (also dotted, quoted or indented).
std::string without_setting(std::string_view body, std::string_view key);
// The statements of `body` that set `key`, as written, one after another.
std::string setting_lines(std::string_view body, std::string_view key);
// `body` with white space at its end removed and `line` added as its last line.
std::string with_line_appended(std::string_view body, std::string_view line);

// The value of appearanceTheme as written in a [desktop] body (the text after "=",
// trimmed); none when it is not set.
std::optional<std::string> appearance_theme_in(std::string_view body);
// The same for the [desktop] tables of the scanned text.
std::optional<std::string> appearance_theme_in(const ConfigScan& scan);

}  // namespace tintorel::app
