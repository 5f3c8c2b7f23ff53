#include "codex_config/desktop_table.hpp"

#include "codex_config/appearance_keys.hpp"
#include "result.hpp"
#include "text/trim.hpp"

#include <algorithm>

namespace tintorel::app {
namespace {

bool sets(const BodyStatement& statement, std::string_view key) {
  return statement.first.kind == TomlLine::Kind::setting && statement.first.key[0] == key;
}

// An appearance setting above the first table, where Codex would not read it: only
// the plain form at the start of a line is taken for one.
bool misplaced_appearance_setting(const BodyStatement& statement) {
  return std::ranges::any_of(appearance_keys, [&](std::string_view key) {
    return sets(statement, key) && statement.first.key_parts == 1 && statement.text.starts_with(key);
  });
}

bool has_table(const std::vector<ConfigSection>& sections, ConfigSection::Table table) {
  return std::ranges::any_of(sections, [table](const ConfigSection& section) { return section.table == table; });
}

bool sets_desktop_without_header(const std::vector<ConfigSection>& sections) {
  const auto top = body_statements(without_byte_order_mark(sections.front().body));
  return has_table(sections, ConfigSection::Table::array_of_desktops) ||
         std::ranges::any_of(top, [](const BodyStatement& s) { return sets(s, "desktop"); });
}

// A name with escapes where desktop or one of our settings is looked for: a header,
// or the first part of a key above the first table or in [desktop].
bool escaped_name_that_matters(const std::vector<ConfigSection>& sections) {
  const auto escaped_key = [](const BodyStatement& s) {
    return s.first.kind == TomlLine::Kind::setting && s.first.key_escaped[0];
  };
  const auto escaped_in = [&](std::string_view body) {
    return std::ranges::any_of(body_statements(body), escaped_key);
  };
  const auto escaped_in_desktop = [&](const ConfigSection& s) { return is_desktop_table(s) && escaped_in(s.body); };
  return has_table(sections, ConfigSection::Table::escaped_name) ||
         escaped_in(without_byte_order_mark(sections.front().body)) ||
         std::ranges::any_of(sections, escaped_in_desktop);
}

void remove_misplaced_settings(ConfigSection& top) {
  std::string kept;
  for (const BodyStatement& statement : body_statements(top.body)) {
    if (!misplaced_appearance_setting(statement)) kept.append(statement.text);
  }
  top.body = std::move(kept);
}

void merge_desktop_tables(std::vector<ConfigSection>& sections) {
  const auto first = std::ranges::find_if(sections, is_desktop_table);
  if (first == sections.end() || std::count_if(first + 1, sections.end(), is_desktop_table) == 0) return;
  std::string merged;
  for (auto section = first; section != sections.end(); ++section) {
    if (!is_desktop_table(*section)) continue;
    if (section != first) merged.push_back('\n');
    merged.append(text::trim_whitespace(section->body));
  }
  merged.push_back('\n');
  first->body = std::move(merged);
  sections.erase(std::remove_if(first + 1, sections.end(), is_desktop_table), sections.end());
}

void add_desktop_table(std::vector<ConfigSection>& sections) {
  const std::string text = join_sections(sections);
  std::string extended(text::trim_trailing_whitespace(text));
  if (!extended.empty()) extended.append("\n\n");
  extended.append("[desktop]\n");
  sections = split_sections(extended);
}

}  // namespace

bool is_desktop_table(const ConfigSection& section) { return section.table == ConfigSection::Table::desktop; }

bool is_legacy_chrome_table(const ConfigSection& section) {
  return section.table == ConfigSection::Table::legacy_chrome;
}

Result<std::size_t> prepare_desktop_table(std::vector<ConfigSection>& sections) {
  if (escaped_name_that_matters(sections)) {
    return std::unexpected(
        "it writes a table or key name with escapes (such as \\u0074) where the desktop settings are read; "
        "write that name plainly and try again");
  }
  if (sets_desktop_without_header(sections)) {
    return std::unexpected(
        "it sets desktop values without a [desktop] header (with dotted keys, an inline table or [[desktop]]); "
        "move them under a [desktop] header and try again");
  }
  if (has_table(sections, ConfigSection::Table::below_appearance)) {
    return std::unexpected(
        "it has a table below a desktop appearance setting (such as [desktop.appearanceTheme]), which the "
        "setting written would contradict; remove that table and try again");
  }
  // A header only begins where no value is open, so only the last body can end in one;
  // the settings and the header added after it would become part of that value.
  if (ends_inside_value(sections.back().body)) {
    return std::unexpected("it ends inside a multi-line string or array that is never closed");
  }
  std::erase_if(sections, is_legacy_chrome_table);
  remove_misplaced_settings(sections.front());
  merge_desktop_tables(sections);
  if (std::ranges::none_of(sections, is_desktop_table)) add_desktop_table(sections);
  return static_cast<std::size_t>(std::ranges::find_if(sections, is_desktop_table) - sections.begin());
}

std::string without_setting(std::string_view body, std::string_view key) {
  std::string kept;
  for (const BodyStatement& statement : body_statements(body)) {
    if (!sets(statement, key)) kept.append(statement.text);
  }
  return kept;
}

std::string setting_lines(std::string_view body, std::string_view key) {
  std::string lines;
  for (const BodyStatement& statement : body_statements(body)) {
    if (!sets(statement, key)) continue;
    if (!lines.empty()) lines.push_back('\n');
    lines.append(text::trim_trailing_whitespace(statement.text));
  }
  return lines;
}

std::string with_line_appended(std::string_view body, std::string_view line) {
  std::string appended(text::trim_trailing_whitespace(body));
  if (!appended.empty()) appended.push_back('\n');
  appended.append(line);
  appended.push_back('\n');
  return appended;
}

std::optional<std::string> desktop_appearance_theme(const std::vector<ConfigSection>& sections) {
  for (const ConfigSection& section : sections) {
    if (!is_desktop_table(section)) continue;
    for (const BodyStatement& statement : body_statements(section.body)) {
      if (!sets(statement, appearance_theme_key)) continue;
      return std::string(text::trim_whitespace(statement.text.substr(statement.first.value_start)));
    }
  }
  return std::nullopt;
}

}  // namespace tintorel::app
