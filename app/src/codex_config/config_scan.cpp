/*
 * Finds the parts of a Codex config that matter for the appearance settings in one pass, and
 * copies ranges of it back out line by line. scan_config runs a Scanner, which feeds the lines in
 * order to one TomlLineReader, because an open multi-line value carries over from line to line;
 * the current table decides whether lines are read in full or skimmed. The ConfigScan holds views
 * and offsets into the scanned text, which must outlive it unchanged. write_lines and
 * written_lines work from that scan, while body_statements splits a table body with a reader of
 * its own.
 */
#include "codex_config/config_scan.hpp"

#include "codex_config/appearance_keys.hpp"
#include "text/trim.hpp"

#include <algorithm>

namespace tintorel::app {
namespace {

// `text` after the byte order mark it may begin with; only the first line of a config
// can begin with one.
std::string_view without_byte_order_mark(std::string_view text) {
  constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
  return text.starts_with(byte_order_mark) ? text.substr(byte_order_mark.size()) : text;
}

// Escapes are tested before each comparison, since a part written with them cannot be ruled out by
// its text. Only the first two parts count: [desktop.appearanceLightChromeTheme.fonts] is
// legacy_chrome too, whereas [[desktop.appearanceLightChromeTheme]] is below_appearance and
// [desktop.other] is other.
ConfigTable table_named(const TomlLine& header) {
  if (header.key_parts == 0) return ConfigTable::other;
  if (header.key_escaped[0]) return ConfigTable::escaped_name;
  if (header.key[0] != "desktop") return ConfigTable::other;
  if (header.key_parts == 1) return header.array_header ? ConfigTable::array_of_desktops : ConfigTable::desktop;
  if (header.key_escaped[1]) return ConfigTable::escaped_name;
  if (std::ranges::find(appearance_keys, header.key[1]) == appearance_keys.end()) return ConfigTable::other;
  return header.key[1] == chrome_theme_key && !header.array_header ? ConfigTable::legacy_chrome
                                                                   : ConfigTable::below_appearance;
}

bool is_appearance_key(std::string_view key) { return std::ranges::find(appearance_keys, key) != appearance_keys.end(); }

// Reads a config line by line, noting what scan_config reports.
class Scanner {
 public:
  explicit Scanner(std::string_view text) { scan_.text = text; }

  ConfigScan run() {
    const std::string_view text = scan_.text;
    std::size_t start = 0;
    while (start < text.size()) {
      if (!settings_matter()) {
        const auto skimmed = reader_.skim_to_header(text, start);
        // Skimmed lines do not reach the checks below, so their line breaks are noted here. If no
        // header follows, the text's last line was among them and may lack its "\n".
        scan_.line_breaks_change |= skimmed.carriage_return || (skimmed.next_header == text.size() && !text.ends_with('\n'));
        start = skimmed.next_header;
        if (start == text.size()) break;
      }
      const std::size_t newline = text.find('\n', start);
      const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
      std::string_view line = text.substr(start, std::min(newline, text.size()) - start);
      if (newline == std::string_view::npos) scan_.line_breaks_change = true;
      if (line.ends_with('\r')) {
        line.remove_suffix(1);
        scan_.line_breaks_change = true;
      }
      read_line(line, start, next);
      start = next;
    }
    // No header follows the last table, so the text's end closes it: in "[desktop]\na = 1\n" the
    // body is [10, 16).
    end_table(text.size());
    scan_.ends_inside_value = reader_.inside_value();
    return std::move(scan_);
  }

 private:
  // The statement whose range grows while lines continue its value.
  enum class Open { none, misplaced, appearance_theme };

  // Only the settings above the first table and in [desktop] matter; the lines of
  // other tables are skimmed for the next header.
  bool settings_matter() const { return table_ == ConfigTable::none || table_ == ConfigTable::desktop; }

  void read_line(std::string_view line, std::size_t start, std::size_t next) {
    // The mark is dropped for reading only; ranges and header lines still refer to the text with
    // it.
    const std::string_view read_text = start == 0 ? without_byte_order_mark(line) : line;
    const TomlLine read = settings_matter() ? reader_.read(read_text) : reader_.skim(read_text);
    if (read.kind == TomlLine::Kind::continuation) {
      // A value over several lines belongs to its statement as a whole, so the range noted at its
      // first line grows to the end of this one.
      if (open_ == Open::misplaced) scan_.misplaced.back().end = next;
      if (open_ == Open::appearance_theme) scan_.appearance_theme->end = next;
      return;
    }
    // A line that continues nothing ends the open statement, so later continuation lines cannot
    // stretch its range.
    open_ = Open::none;
    if (read.kind == TomlLine::Kind::header) read_header(read, line, start, next);
    if (read.kind == TomlLine::Kind::setting) read_setting(read, start, next);
  }

  void read_header(const TomlLine& read, std::string_view line, std::size_t start, std::size_t next) {
    end_table(start);
    table_ = table_named(read);
    scan_.escaped_name |= table_ == ConfigTable::escaped_name;
    scan_.desktop_without_header |= table_ == ConfigTable::array_of_desktops;
    scan_.below_appearance |= table_ == ConfigTable::below_appearance;
    // Headers of all tables are noted, and in ascending order, which the binary search in
    // write_lines needs.
    if (header_text(line) != line) scan_.untrimmed_headers.push_back(start);
    if (table_ == ConfigTable::desktop || table_ == ConfigTable::legacy_chrome) {
      scan_.tables.push_back(
          ScannedTable{.table = table_, .header = line, .begin = start, .body = {next, std::string_view::npos}});
    }
  }

  void read_setting(const TomlLine& read, std::size_t start, std::size_t next) {
    if (table_ == ConfigTable::none) {
      scan_.escaped_name |= read.key_escaped[0];
      scan_.desktop_without_header |= read.key[0] == "desktop";
      // The key is also compared with the raw text, so a quoted or indented one is not taken for
      // misplaced.
      if (read.key_parts == 1 && is_appearance_key(read.key[0]) && scan_.text.substr(start).starts_with(read.key[0])) {
        scan_.misplaced.push_back({start, next});
        open_ = Open::misplaced;
      }
    } else if (table_ == ConfigTable::desktop) {
      scan_.escaped_name |= read.key_escaped[0];
      // A later appearanceTheme, even in another [desktop] table, leaves the first one's range and
      // value position alone.
      if (read.key[0] == appearance_theme_key && !scan_.appearance_theme) {
        scan_.appearance_theme = TextRange{start, next};
        scan_.appearance_theme_value = read.value_start;
        open_ = Open::appearance_theme;
      }
    }
  }

  // The body of the last table noted ends where the next header begins.
  void end_table(std::size_t at) {
    // An end of npos marks a body as still open; once set, headers of tables that are not noted
    // leave it alone.
    if (!scan_.tables.empty() && scan_.tables.back().body.end == std::string_view::npos) {
      scan_.tables.back().body.end = at;
    }
  }

  ConfigScan scan_;
  TomlLineReader reader_;
  ConfigTable table_ = ConfigTable::none;
  Open open_ = Open::none;
};

// Calls `each` with every line of `text` and whether a line break ends it; a text
// that ends with a line break has no empty last line.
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

}  // namespace

ConfigScan scan_config(std::string_view text) { return Scanner(text).run(); }

std::string_view header_text(std::string_view line) {
  const std::string_view trimmed = text::trim_whitespace(line);
  return trimmed.starts_with('[') && trimmed.ends_with(']') ? trimmed : line;
}

char* write_lines(const ConfigScan& scan, TextRange range, char* out, int returns) {
  const std::string_view text = scan.text.substr(range.begin, range.end - range.begin);
  // Without "\r" at line ends, a missing last "\n" or headers to trim, the lines are written back
  // just as they are, so one copy does.
  if (!scan.line_breaks_change && scan.untrimmed_headers.empty()) return std::copy(text.begin(), text.end(), out);
  // The range must begin at a line's start, or its first header would not match its noted offset.
  auto header = std::ranges::lower_bound(scan.untrimmed_headers, range.begin);
  for_each_line(text, [&](std::string_view line, bool) {
    const auto start = static_cast<std::size_t>(line.data() - scan.text.data());
    // With returns = 1 a line ending in "\r\r\n" keeps one "\r"; with 2 it loses both.
    for (int i = 0; i < returns && line.ends_with('\r'); ++i) line.remove_suffix(1);
    if (header != scan.untrimmed_headers.end() && *header == start) {
      line = header_text(line);
      ++header;
    }
    out = std::copy(line.begin(), line.end(), out);
    *out++ = '\n';
  });
  return out;
}

std::string written_lines(const ConfigScan& scan, TextRange range) {
  std::string lines;
  // The extra byte is for the "\n" that a last line without one gains. The returned count cuts the
  // string to what was written, which is less when "\r" or white space was dropped.
  lines.resize_and_overwrite(range.end - range.begin + 1, [&](char* out, std::size_t) {
    return static_cast<std::size_t>(write_lines(scan, range, out) - out);
  });
  return lines;
}

// The reader starts afresh, so the body must begin outside a multi-line value. The texts are views
// into the body, which must outlive them. Blank and comment lines become entries as well, so the
// texts joined in order give the whole body.
std::vector<BodyStatement> body_statements(std::string_view body) {
  std::vector<BodyStatement> statements;
  TomlLineReader reader;
  std::size_t offset = 0;
  for_each_line(body, [&](std::string_view line, bool has_break) {
    const std::size_t length = line.size() + (has_break ? 1 : 0);
    TomlLine read = reader.read(line);
    if (read.kind == TomlLine::Kind::continuation && !statements.empty()) {
      BodyStatement& last = statements.back();
      // The lines adjoin in the body, so a longer view takes in the next one: "a = [\n1]\nb = 2\n"
      // gives texts of 6 + 3 = 9 and 6 bytes.
      last.text = std::string_view(last.text.data(), last.text.size() + length);
    } else {
      statements.push_back(BodyStatement{.first = std::move(read), .text = body.substr(offset, length)});
    }
    offset += length;
  });
  return statements;
}

}  // namespace tintorel::app
