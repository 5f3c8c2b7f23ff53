#include "codex_config/toml_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tintorel::app {
namespace {

// Where the next header begins, whether a line before it ends in "\r\n" and whether a
// value is left open, as the lines are read one at a time (the line break and a "\r"
// before it taken off each).
struct LineByLine {
  std::size_t next_header = 0;
  bool carriage_return = false;
  bool inside_value = false;
};

LineByLine skim_each_line(std::string_view text, std::size_t from) {
  TomlLineReader reader;
  LineByLine result{.next_header = text.size()};
  for (std::size_t start = from; start < text.size();) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    std::string_view line = text.substr(start, end - start);
    const bool carriage_return = line.ends_with('\r');
    if (carriage_return) line.remove_suffix(1);
    if (reader.skim(line).kind == TomlLine::Kind::header) {
      result.next_header = start;
      break;
    }
    result.carriage_return |= carriage_return && newline != std::string_view::npos;
    start = end + 1;
  }
  result.inside_value = reader.inside_value();
  return result;
}

// Skimming to the next header in one pass reads the lines as reading them one at a
// time does, whatever splits them: escapes before a line break, strings left open on
// their line, runs of quotes, comments, brackets and look-alike headers inside values.
TEST(TomlLineReader, SkimmingToTheNextHeaderReadsTheLinesAsOneAtATime) {
  const char* const texts[] = {
      "a = 1\n[next]\n",
      "a = \"\"\"\n[not]\n\"\"\"\n  [next]\n",
      "a = \"\"\"x \\\n[not]\\\r\n[not]\"\"\"\"\"\n[next]",
      "a = '''\n[not] '' ''''\n[next]\n",
      "a = [\n  [1, 2], # ]\n  \"]\", ']',\n]\n[next]\n",
      "a = { b = [\n1] }\n\t[next]\r\n",
      "a = \"open\n[next]\n",
      "a = 'open\n[next]\n",
      "a = \"esc\\\n[next]\n",
      "a = \"esc\\\r\n[next]\n",
      "# \"\"\" [\n[next]\n",
      "a = \"\"\"\"\"\"\n[next]\n",
      "a = 1 # '''\r\n\r\n[next]",
      "a = \"0123456789abcdef0123456789\\\"abcdef\" [\n]\n[next]\n",
      "a = [\n# ]\n[not]\n",
      "a = \"\"\"\nnever closed\n[not]",
      "x\r",
      "",
  };
  for (const std::string_view text : texts) {
    for (const std::size_t from : {std::size_t{0}, text.find('\n') + 1}) {
      if (from > text.size()) continue;
      SCOPED_TRACE(::testing::Message() << "from " << from << " in " << text);
      const LineByLine expected = skim_each_line(text, from);
      TomlLineReader reader;
      const auto skimmed = reader.skim_to_header(text, from);
      EXPECT_EQ(skimmed.next_header, expected.next_header);
      EXPECT_EQ(skimmed.carriage_return, expected.carriage_return);
      EXPECT_EQ(reader.inside_value(), expected.inside_value);
    }
  }
}

}  // namespace
}  // namespace tintorel::app
