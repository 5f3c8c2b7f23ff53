/*
 * Checks which line, counted from 1, is reported for the first text in a style sheet that loads
 * something from outside, and that a data: URL gives none.
 */
#include "authoring/external_resource_line.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tintorel::testing {
namespace {

TEST(ExternalResourceLine, IsTheLineOfTheFirstOffendingText) {
  const struct {
    const char* css;
    std::optional<std::size_t> line;
  } cases[] = {
      {"a{color:red}\nb{background:url(data:image/png;base64,QUJD)}", std::nullopt},
      {"@import 'x.css';\na{}", 1},
      {"a{}\nb{}\nc{background:url(https://x.test/a.png)}\nd{background:url(//y.test)}", 3},
      {"a{}\n/* a note\n   spanning lines */\n@imp\\ort 'x';\n", 4},
      {"a{}\nb{background:url(\n  https://x.test/a.png)}\n", 3},
      {"a{}\n--u:\n\"//x.test/a\";\n", 3},
      {"a{content:\"// note\"}\nb{background:image-set(\"https://x\" 1x)}", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(authoring::external_resource_line(c.css), c.line) << c.css;
  }
}

}  // namespace
}  // namespace tintorel::testing
