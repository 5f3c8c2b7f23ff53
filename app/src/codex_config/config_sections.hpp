#pragma once

#include "codex_config/toml_line.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::app {

// A Codex config text as a list of sections: the lines before the first table header,
// then each header with the lines up to the next one. Lines inside multi-line strings
// and arrays are never headers. Joining the sections gives the text back with "\n"
// line endings:
//   "a = 1\r\n[desktop]\r\nb = 2"  ->  "a = 1\n[desktop]\nb = 2\n"
struct ConfigSection {
  // The tables the appearance settings care about.
  enum class Table {
    none,               // the lines before the first header
    desktop,            // [desktop]
    legacy_chrome,      // [desktop.appearanceLightChromeTheme] and the tables below it
    array_of_desktops,  // [[desktop]]
    below_appearance,   // [desktop.appearanceTheme] and others that make a setting of ours a table
    escaped_name,       // a name with escapes that may spell desktop or ours: ["desk\u0074op"]
    other,
  };

  std::string header;  // the header line as written back; empty for the first section
  Table table = Table::none;
  std::string body;  // its lines, each followed by "\n"
};

// `text` after the byte order mark it may begin with; only the first line of a config,
// and so the body of its first section, can begin with one.
std::string_view without_byte_order_mark(std::string_view text);

std::vector<ConfigSection> split_sections(std::string_view text);
// Only the [desktop] and legacy chrome sections of `text`, as split_sections gives them.
std::vector<ConfigSection> appearance_sections(std::string_view text);
std::string join_sections(const std::vector<ConfigSection>& sections);

// One statement of a section body: a line with the lines that continue its value,
// each followed by its "\n".
struct BodyStatement {
  TomlLine first;
  std::string_view text;
};

std::vector<BodyStatement> body_statements(std::string_view body);

// Whether `body` ends inside a multi-line string or array that is never closed.
bool ends_inside_value(std::string_view body);

}  // namespace tintorel::app
