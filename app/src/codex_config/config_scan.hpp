#pragma once

#include "codex_config/toml_line.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::app {

// The tables of a Codex config that the appearance settings care about.
enum class ConfigTable {
  none,               // the lines before the first header
  desktop,            // [desktop]
  legacy_chrome,      // [desktop.appearanceLightChromeTheme] and the tables below it
  array_of_desktops,  // [[desktop]]
  below_appearance,   // [desktop.appearanceTheme] and others that make a setting of ours a table
  escaped_name,       // a name with escapes that may spell desktop or ours: ["desk\u0074op"]
  other,
};

// A part of the text read: [begin, end) in bytes.
struct TextRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// A [desktop] or legacy chrome table of the text read: its header line and its body,
// the lines up to the next header (or the end).
struct ScannedTable {
  ConfigTable table = ConfigTable::other;
  std::string_view header;  // the header line without its line break
  std::size_t begin = 0;    // where the header line begins
  TextRange body;
};

// What one pass over a Codex config text finds: where the tables writing and
// restoring edit lie, what the text says that keeps it from being edited, and whether
// writing it back changes more than the edits (line breaks, headers trimmed). Lines
// inside multi-line strings and arrays are never headers nor settings. The text is
// handled as lines, each written back followed by "\n" and without a "\r" at its end:
//   "a = 1\r\n[desktop]\r\nb = 2"  ->  "a = 1\n[desktop]\nb = 2\n"
struct ConfigScan {
  std::string_view text;
  std::vector<ScannedTable> tables;  // the [desktop] and legacy chrome tables, in order
  // Statements above the first table that set one of our settings, where Codex does
  // not read them: only the plain form at the start of a line is taken for one.
  std::vector<TextRange> misplaced;
  // The first statement in a [desktop] table that sets appearanceTheme, and where its
  // value begins in its first line.
  std::optional<TextRange> appearance_theme;
  std::size_t appearance_theme_value = 0;
  // Where the header lines begin that are written back trimmed.
  std::vector<std::size_t> untrimmed_headers;
  bool line_breaks_change = false;  // a line ends in "\r", or the last one has no "\n"
  bool escaped_name = false;        // desktop or a setting of ours may be spelt with escapes
  bool desktop_without_header = false;  // dotted keys, an inline table or [[desktop]]
  bool below_appearance = false;        // a table below one of our settings
  bool ends_inside_value = false;       // a multi-line string or array is never closed
};

ConfigScan scan_config(std::string_view text);

// Writes the lines of `range` as they are written back to `out`, which has room for
// range.end - range.begin + 1 bytes; gives the end of what it wrote. Each line loses
// up to `returns` "\r" at its end.
char* write_lines(const ConfigScan& scan, TextRange range, char* out, int returns = 1);
std::string written_lines(const ConfigScan& scan, TextRange range);
// A header line as it is written back: trimmed, as long as that changes nothing but
// white space around "[...]"; one with a comment after it stays as it was.
std::string_view header_text(std::string_view line);

// One statement of a table body: a line with the lines that continue its value,
// each followed by its "\n".
struct BodyStatement {
  TomlLine first;
  std::string_view text;
};

std::vector<BodyStatement> body_statements(std::string_view body);

}  // namespace tintorel::app
