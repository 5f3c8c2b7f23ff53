#include "codex_config/config_sections.hpp"

#include "codex_config/appearance_keys.hpp"
#include "text/trim.hpp"

#include <algorithm>

namespace tintorel::app {
namespace {

// Calls `each` with every line of `text` and the line break that ends it (absent on
// a last line without one); a text that ends with a line break has no empty last line.
template <class Each>
void for_each_line(std::string_view text, Each each) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t line_end = end == std::string_view::npos ? text.size() : end;
    each(text.substr(start, line_end - start), end != std::string_view::npos);
    start = line_end + 1;
  }
}

// A header keeps its line trimmed, as long as that changes nothing but white space
// around "[...]"; one with a comment after it stays as it was.
std::string header_text(std::string_view line) {
  const std::string_view trimmed = text::trim_whitespace(line);
  if (trimmed.starts_with('[') && trimmed.ends_with(']')) return std::string(trimmed);
  return std::string(line);
}

ConfigSection::Table table_named(const TomlLine& header) {
  using Table = ConfigSection::Table;
  if (header.key_parts == 0) return Table::other;
  if (header.key_escaped[0]) return Table::escaped_name;
  if (header.key[0] != "desktop") return Table::other;
  if (header.key_parts == 1) return header.array_header ? Table::array_of_desktops : Table::desktop;
  if (header.key_escaped[1]) return Table::escaped_name;
  if (std::ranges::find(appearance_keys, header.key[1]) == appearance_keys.end()) return Table::other;
  return header.key[1] == chrome_theme_key && !header.array_header ? Table::legacy_chrome : Table::below_appearance;
}

// The sections of `text`; with `appearance_only`, only [desktop] and the legacy chrome
// tables. Lines are read one by one; a body is copied line by line only when line
// breaks are CRLF, else in one piece.
std::vector<ConfigSection> sections_of(std::string_view text, bool appearance_only) {
  const bool crlf = text.find('\r') != std::string_view::npos;
  std::vector<ConfigSection> sections(1);
  bool keep = !appearance_only;
  std::size_t body_begin = 0;
  const auto end_body = [&](std::size_t end) {
    if (crlf || !keep || end == body_begin) return;
    std::string& body = sections.back().body;
    body.append(text.substr(body_begin, end - body_begin));
    if (!body.ends_with('\n')) body.push_back('\n');
  };

  TomlLineReader reader;
  for_each_line(text, [&](std::string_view line, bool) {
    const std::size_t line_begin = static_cast<std::size_t>(line.data() - text.data());
    const std::size_t next_line_begin = std::min(text.size(), line_begin + line.size() + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const TomlLine read = reader.read(line_begin == 0 ? without_byte_order_mark(line) : line);
    if (read.kind == TomlLine::Kind::header) {
      end_body(line_begin);
      body_begin = next_line_begin;
      const auto table = table_named(read);
      keep = !appearance_only || table == ConfigSection::Table::desktop || table == ConfigSection::Table::legacy_chrome;
      if (keep) sections.push_back(ConfigSection{.header = header_text(line), .table = table, .body = {}});
      return;
    }
    if (crlf && keep) {
      std::string& body = sections.back().body;
      body.append(line);
      body.push_back('\n');
    }
  });
  end_body(text.size());
  if (appearance_only) sections.erase(sections.begin());
  return sections;
}

}  // namespace

std::string_view without_byte_order_mark(std::string_view text) {
  constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
  return text.starts_with(byte_order_mark) ? text.substr(byte_order_mark.size()) : text;
}

std::vector<ConfigSection> split_sections(std::string_view text) { return sections_of(text, false); }

std::vector<ConfigSection> appearance_sections(std::string_view text) { return sections_of(text, true); }

std::string join_sections(const std::vector<ConfigSection>& sections) {
  std::size_t size = 0;
  for (const ConfigSection& section : sections) size += section.header.size() + section.body.size() + 2;
  std::string text;
  text.reserve(size);
  for (const ConfigSection& section : sections) {
    if (!section.header.empty()) {
      text.append(section.header);
      text.push_back('\n');
    }
    text.append(section.body);
    if (!section.body.empty() && !section.body.ends_with('\n')) text.push_back('\n');
  }
  return text;
}

std::vector<BodyStatement> body_statements(std::string_view body) {
  std::vector<BodyStatement> statements;
  TomlLineReader reader;
  std::size_t offset = 0;
  for_each_line(body, [&](std::string_view line, bool has_break) {
    const std::size_t length = line.size() + (has_break ? 1 : 0);
    TomlLine read = reader.read(line);
    if (read.kind == TomlLine::Kind::continuation && !statements.empty()) {
      BodyStatement& last = statements.back();
      last.text = std::string_view(last.text.data(), last.text.size() + length);
    } else {
      statements.push_back(BodyStatement{.first = std::move(read), .text = body.substr(offset, length)});
    }
    offset += length;
  });
  return statements;
}

bool ends_inside_value(std::string_view body) {
  TomlLineReader reader;
  for_each_line(body, [&](std::string_view line, bool) { reader.read(line); });
  return reader.inside_value();
}

}  // namespace tintorel::app
