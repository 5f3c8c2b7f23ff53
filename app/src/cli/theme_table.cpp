/*
 * Turns the JSON rows of the theme listings into text tables. theme_table and catalog_table each
 * begin with a heading line, turn every row into a line of cells and pass the lines to aligned,
 * which measures and pads the columns. Only position ties a cell to its heading, so the row
 * functions and the heading lists must keep the same order and count.
 */
#include "cli/theme_table.hpp"

#include "text/utf8.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <vector>

namespace tintorel::app {
namespace {

using Line = std::vector<std::string>;

// Null gives an empty cell; a value that is neither text nor null must be a number that fits
// std::int64_t exactly, or to_number throws.
std::string text_of(const boost::json::value& value) {
  if (const auto* text = value.if_string()) return std::string(*text);
  if (value.is_null()) return "";
  return std::to_string(value.to_number<std::int64_t>());
}

std::string source_label(std::string_view source) { return source == "builtin" ? "built-in" : std::string(source); }

Line line_of(const boost::json::object& row) {
  return {text_of(row.at("id")), text_of(row.at("name")), text_of(row.at("version")),
          source_label(row.at("source").as_string()), row.at("isApplied").as_bool() ? "yes" : ""};
}

Line catalog_line_of(const boost::json::object& row) {
  return {text_of(row.at("id")),
          text_of(row.at("name")),
          text_of(row.at("version")),
          text_of(row.at("remoteVersion")),
          source_label(row.at("source").as_string()),
          row.at("updateAvailable").as_bool() ? "yes" : "",
          row.at("isApplied").as_bool() ? "yes" : ""};
}

std::size_t width_of(const std::string& cell) { return text::count_code_points(cell); }

// The lines with each column as wide as its widest cell and two spaces between.
std::string aligned(const std::vector<Line>& lines) {
  // The first line sets the number of columns, so there must be at least one line and none may
  // have fewer cells.
  std::vector<std::size_t> widths(lines.front().size());
  for (const Line& line : lines) {
    for (std::size_t column = 0; column < widths.size(); ++column) {
      widths[column] = std::max(widths[column], width_of(line[column]));
    }
  }
  std::string table;
  for (const Line& line : lines) {
    std::string text;
    for (std::size_t column = 0; column < line.size(); ++column) {
      text += line[column];
      // In a column whose widest cell has 12 characters, "sunset" is followed by 12 - 6 + 2 = 8
      // spaces.
      if (column + 1 < line.size()) text.append(widths[column] - width_of(line[column]) + 2, ' ');
    }
    // An empty last cell leaves the padding before it at the line's end. For a line of blanks
    // find_last_not_of gives npos, and npos + 1 is 0, so everything goes.
    text.erase(text.find_last_not_of(' ') + 1);
    table += text + '\n';
  }
  return table;
}

}  // namespace

std::string theme_table(const boost::json::value& rows) {
  const auto& array = rows.as_array();
  if (array.empty()) return "No themes.\n";
  std::vector<Line> lines{{"ID", "NAME", "VERSION", "SOURCE", "APPLIED"}};
  for (const auto& row : array) lines.push_back(line_of(row.as_object()));
  return aligned(lines);
}

std::string catalog_table(const boost::json::value& rows) {
  const auto& array = rows.as_array();
  if (array.empty()) return "The catalog lists no themes.\n";
  std::vector<Line> lines{{"ID", "NAME", "VERSION", "CATALOG", "SOURCE", "UPDATE", "APPLIED"}};
  for (const auto& row : array) lines.push_back(catalog_line_of(row.as_object()));
  return aligned(lines);
}

}  // namespace tintorel::app
