#pragma once

#include "codex_config/config_sections.hpp"
#include "result.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::app {

// The [desktop] table of a Codex config, where the appearance settings live, and the
// edits writing and restoring share.

bool is_desktop_table(const ConfigSection& section);
// A table of the chrome theme as older Codex versions kept it:
// [desktop.appearanceLightChromeTheme] and the tables below it.
bool is_legacy_chrome_table(const ConfigSection& section);

// Gets `sections` ready for the appearance settings: drops the legacy chrome tables
// and the appearance settings above the first table, merges all [desktop] tables into
// the first one, or adds one at the end. Gives the index of that [desktop] section.
// Fails when the file sets desktop values without a [desktop] header (dotted keys, an
// inline table, an array of tables) or has a table below one of our settings
// ([desktop.appearanceTheme]), which the lines written would contradict; when a name
// that may spell desktop or one of our settings is written with escapes, which are not
// read; and when it ends inside a multi-line value, which would swallow the lines added.
Result<std::size_t> prepare_desktop_table(std::vector<ConfigSection>& sections);

// `body` without the statements that set `key` (also dotted, quoted or indented).
std::string without_setting(std::string_view body, std::string_view key);
// The statements of `body` that set `key`, as written, one after another.
std::string setting_lines(std::string_view body, std::string_view key);
// `body` with white space at its end removed and `line` added as its last line.
std::string with_line_appended(std::string_view body, std::string_view line);

// The value of appearanceTheme in the [desktop] tables as written (the text after
// "=", trimmed); none when it is not set.
std::optional<std::string> desktop_appearance_theme(const std::vector<ConfigSection>& sections);

}  // namespace tintorel::app
