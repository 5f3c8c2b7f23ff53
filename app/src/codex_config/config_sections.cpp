#include "codex_config/config_sections.hpp"

#include "text/trim.hpp"

namespace tintorel::app {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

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

}  // namespace

std::vector<ConfigSection> split_sections(std::string_view text) {
  std::vector<ConfigSection> sections(1);
  TomlLineReader reader;
  bool first_line = true;
  for_each_line(text, [&](std::string_view line, bool) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string_view readable = line;
    if (first_line && readable.starts_with(byte_order_mark)) readable.remove_prefix(byte_order_mark.size());
    first_line = false;
    const TomlLine read = reader.read(readable);
    if (read.kind == TomlLine::Kind::header) {
      sections.push_back(
          ConfigSection{.header = header_text(line), .table = read.key, .array_of_tables = read.array_header, .body = {}});
      return;
    }
    std::string& body = sections.back().body;
    body.append(line);
    body.push_back('\n');
  });
  return sections;
}

std::string join_sections(const std::vector<ConfigSection>& sections) {
  std::string text;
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

}  // namespace tintorel::app
