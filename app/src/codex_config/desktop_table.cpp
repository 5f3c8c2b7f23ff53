/*
 * Checks whether a scanned config can take the appearance settings and makes the edits to its
 * [desktop] table. A caller asks check_desktop_edit first, takes the body from desktop_body,
 * reworks it with without_setting and with_line_appended, and hands it to edit_config or
 * edited_config. The body travels as a string of its own, so the config text stays as it is until
 * that last step. The ranges in a scan count from the start of that text, so it must not change
 * before then.
 */
#include "codex_config/desktop_table.hpp"

#include "codex_config/appearance_keys.hpp"
#include "result.hpp"
#include "text/trim.hpp"

#include <algorithm>

namespace tintorel::app {
namespace {

// Compares only the first part of the key, so a dotted "a.b = 1" counts as setting "a". Lines of
// another kind, such as comments, never match.
bool sets(const BodyStatement& statement, std::string_view key) {
  return statement.first.kind == TomlLine::Kind::setting && statement.first.key[0] == key;
}

// The offset counts from the start of the statement's first line, which is where the statement
// begins, so it also fits a value that runs over several lines: "x = 1\n" with 3 gives "1".
std::string value_text(std::string_view statement, std::size_t value_start) {
  return std::string(text::trim_whitespace(statement.substr(value_start)));
}

// Whether editing the scanned text changes nothing but the [desktop] body, to `body`.
bool only_desktop_body_edited(const ConfigScan& scan, std::string_view body, std::string_view tail) {
  // Each of these can change text outside the one [desktop] body, which comparing the bodies would
  // not show.
  if (scan.line_breaks_change || !scan.untrimmed_headers.empty() || !scan.misplaced.empty() || !tail.empty() ||
      scan.tables.size() != 1 || scan.tables.front().table != ConfigTable::desktop) {
    return false;
  }
  const TextRange old_body = scan.tables.front().body;
  // True means that the new body equals the old one too, so edited_config can report no change
  // without comparing the whole texts.
  return scan.text.substr(old_body.begin, old_body.end - old_body.begin) == body;
}

// Where the edit of the scanned text is a single splice, the text read is written back
// as it is around it: no line is rewritten, nothing removed above or after the tables,
// and at most one [desktop] table.
bool edits_desktop_body_alone(const ConfigScan& scan, std::string_view tail) {
  return !scan.line_breaks_change && scan.untrimmed_headers.empty() && scan.misplaced.empty() && tail.empty() &&
         (scan.tables.empty() || (scan.tables.size() == 1 && scan.tables.front().table == ConfigTable::desktop));
}

}  // namespace

Result<void> check_desktop_edit(const ConfigScan& scan) {
  // The first problem found is the one reported, so a config with several is mended one message at
  // a time.
  if (scan.escaped_name) {
    return std::unexpected(
        "it writes a table or key name with escapes (such as \\u0074) where the desktop settings are read; "
        "write that name plainly and try again");
  }
  if (scan.desktop_without_header) {
    return std::unexpected(
        "it sets desktop values without a [desktop] header (with dotted keys, an inline table or [[desktop]]); "
        "move them under a [desktop] header and try again");
  }
  if (scan.below_appearance) {
    return std::unexpected(
        "it has a table below a desktop appearance setting (such as [desktop.appearanceTheme]), which the "
        "setting written would contradict; remove that table and try again");
  }
  // A header only begins where no value is open, so only the last table can end in
  // one; the settings and the header added after it would become part of that value.
  if (scan.ends_inside_value) return std::unexpected("it ends inside a multi-line string or array that is never closed");
  return {};
}

std::string desktop_body(const ConfigScan& scan) {
  const auto is_desktop = [](const ScannedTable& table) { return table.table == ConfigTable::desktop; };
  const auto count = std::ranges::count_if(scan.tables, is_desktop);
  if (count == 0) return {};
  if (count == 1) return written_lines(scan, std::ranges::find_if(scan.tables, is_desktop)->body);
  // Trimming keeps the blank lines that parted the tables out of the merged body: "a = 1\n\n" and
  // "b = 2\n" give "a = 1\nb = 2\n".
  std::string merged;
  bool first = true;
  for (const ScannedTable& table : scan.tables) {
    if (!is_desktop(table)) continue;
    if (!first) merged.push_back('\n');
    first = false;
    merged.append(text::trim_whitespace(written_lines(scan, table.body)));
  }
  merged.push_back('\n');
  return merged;
}

EditedConfig edited_config(const ConfigScan& scan, std::string_view body, std::string_view tail) {
  constexpr std::string_view added_header = "\n\n[desktop]\n";
  const std::string_view text = scan.text;
  std::string edited;
  // Room for the text, the one line break its last line may lack, and what is added.
  edited.resize_and_overwrite(text.size() + 1 + added_header.size() + body.size() + tail.size(),
                              [&](char* const begin, std::size_t) {
    // Everything below writes at this position and moves it on. Nothing checks the room left, so a
    // new piece of output must also be counted in the size asked for above.
    char* at = begin;
    const auto put = [&](std::string_view part) { at = std::copy(part.begin(), part.end(), at); };
    // A config that gets a new [desktop] table has always been read twice, its
    // lines losing a "\r" each time.
    const bool has_desktop =
        std::ranges::find(scan.tables, ConfigTable::desktop, &ScannedTable::table) != scan.tables.end();
    const int returns = has_desktop ? 1 : 2;
    std::size_t kept = 0;  // the text before this is written or left out
    auto misplaced = scan.misplaced.begin();
    const auto keep_until = [&](std::size_t end) {
      // Both the iterator and `kept` only move forward, so calls must come with rising ends; that
      // is why the tables are walked in text order.
      for (; misplaced != scan.misplaced.end() && misplaced->begin < end; ++misplaced) {
        at = write_lines(scan, {kept, misplaced->begin}, at, returns);
        kept = misplaced->end;
      }
      at = write_lines(scan, {kept, end}, at, returns);
      kept = end;
    };
    bool desktop_written = false;
    for (const ScannedTable& table : scan.tables) {
      keep_until(table.begin);
      // Passes over the whole table, header and body. A legacy chrome table is dropped this way,
      // and so is a later [desktop] table, whose lines `body` already holds.
      kept = table.body.end;
      if (table.table != ConfigTable::desktop || desktop_written) continue;
      put(header_text(table.header));
      put("\n");
      // The body has to be empty or end with a line break, or the next line kept would run on from
      // its last one.
      put(body);
      desktop_written = true;
    }
    keep_until(text.size());
    if (!desktop_written) {
      // Takes back white space already written, as the header brings its own blank line: "a =
      // 1\n\n" is cut to "a = 1" before "\n\n[desktop]\n" follows. When nothing is left, the
      // header goes first, without those breaks.
      at = begin + text::trim_trailing_whitespace(std::string_view(begin, at)).size();
      put(at == begin ? added_header.substr(2) : added_header);
      put(body);
    }
    put(tail);
    return static_cast<std::size_t>(at - begin);
  });
  const bool changed = !only_desktop_body_edited(scan, body, tail) && edited != text;
  return EditedConfig{.text = std::move(edited), .changed = changed};
}

bool edit_config(std::string& text, const ConfigScan& scan, std::string_view body, std::string_view tail) {
  if (!edits_desktop_body_alone(scan, tail)) {
    // The new text is built in full before it replaces the old one, because the scan still reads
    // from `text` while it is built.
    EditedConfig edited = edited_config(scan, body, tail);
    text = std::move(edited.text);
    return edited.changed;
  }
  if (scan.tables.empty()) {
    constexpr std::string_view added_header = "\n\n[desktop]\n";
    // No comparison is needed on this path, since adding a header is a change in itself.
    text.resize(text::trim_trailing_whitespace(text).size());
    text.append(text.empty() ? added_header.substr(2) : added_header).append(body);
    return true;
  }
  const TextRange old_body = scan.tables.front().body;
  // The range still fits because nothing in `text` has been edited yet. An equal body leaves the
  // buffer untouched.
  if (std::string_view(text).substr(old_body.begin, old_body.end - old_body.begin) == body) return false;
  text.replace(old_body.begin, old_body.end - old_body.begin, body);
  return true;
}

std::string without_setting(std::string_view body, std::string_view key) {
  std::string kept;
  for (const BodyStatement& statement : body_statements(body)) {
    // A statement includes its continuation lines, so a multi-line value goes together with its
    // key.
    if (!sets(statement, key)) kept.append(statement.text);
  }
  return kept;
}

std::string setting_lines(std::string_view body, std::string_view key) {
  std::string lines;
  for (const BodyStatement& statement : body_statements(body)) {
    if (!sets(statement, key)) continue;
    if (!lines.empty()) lines.push_back('\n');
    // The result has no line break at its end and is empty when the key is not set, which callers
    // use to tell that there is nothing to add.
    lines.append(text::trim_trailing_whitespace(statement.text));
  }
  return lines;
}

std::string with_line_appended(std::string_view body, std::string_view line) {
  // Trimming first puts the new line directly below the last setting: "a = 1\n\n" and "b = 2" give
  // "a = 1\nb = 2\n".
  std::string appended(text::trim_trailing_whitespace(body));
  if (!appended.empty()) appended.push_back('\n');
  appended.append(line);
  appended.push_back('\n');
  return appended;
}

std::optional<std::string> appearance_theme_in(std::string_view body) {
  for (const BodyStatement& statement : body_statements(body)) {
    // The first statement that sets the key wins; later ones are not looked at.
    if (sets(statement, appearance_theme_key)) return value_text(statement.text, statement.first.value_start);
  }
  return std::nullopt;
}

std::optional<std::string> appearance_theme_in(const ConfigScan& scan) {
  if (!scan.appearance_theme) return std::nullopt;
  return value_text(written_lines(scan, *scan.appearance_theme), scan.appearance_theme_value);
}

}  // namespace tintorel::app
