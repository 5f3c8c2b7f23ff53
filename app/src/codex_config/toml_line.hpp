#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tintorel::app {

// What one line of a TOML text is, read in order with TomlLineReader. Only the line
// structure is read: where statements begin, table headers and the keys of settings.
struct TomlLine {
  enum class Kind {
    other,         // blank, comment, or nothing this reader understands
    header,        // [table] or [[array of tables]]
    setting,       // key = value
    continuation,  // inside a multi-line string or array begun on an earlier line
  };
  Kind kind = Kind::other;
  // The first two dotted parts of a setting's key or a header's table name, quotes
  // removed ("a. 'b.c' .d" -> a, b.c), as views into the line read, and how many
  // parts there are (0 when a header cannot be read).
  std::array<std::string_view, 2> key{};
  std::size_t key_parts = 0;
  // Which of those parts hold escapes, left as written ("a\u0062" is not read as ab).
  std::array<bool, 2> key_escaped{};
  bool array_header = false;
  std::size_t value_start = 0;  // a setting: where the text after "=" begins
};

// Reads the lines of a TOML text one after another (without their line breaks).
// It follows multi-line strings and arrays, so that a line inside one is never taken
// for a header or a setting.
class TomlLineReader {
 public:
  TomlLine read(std::string_view line);
  // Reads a line as `read` does where settings do not matter: a setting is told as other.
  TomlLine skim(std::string_view line);
  // Reads the lines of `text` from `from` (where a line begins) as `skim` does, up to
  // the first that is a header; gives where that line begins (or the end of the text)
  // and whether a line read ends in "\r" before its line break. One pass over the
  // bytes, for the bulk of a config where nothing but the next header matters.
  struct Skimmed {
    std::size_t next_header = 0;
    bool carriage_return = false;
  };
  Skimmed skim_to_header(std::string_view text, std::size_t from);
  // Whether the lines read so far leave a multi-line string or array open.
  bool inside_value() const { return inside_ != Inside::value || depth_ > 0; }

 private:
  enum class Inside { value, basic_string, literal_string };

  void scan(std::string_view text);
  std::size_t follow_to_line_break(std::string_view text, std::size_t i);

  Inside inside_ = Inside::value;
  int depth_ = 0;  // open [ and { of a value
};

}  // namespace tintorel::app
