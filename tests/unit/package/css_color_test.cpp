/*
 * Checks which texts is_css_color accepts as a colour. The whole text must be one hex or numeric
 * colour, so anything before or after it leads to refusal.
 */
#include "package/css_color.hpp"

#include <gtest/gtest.h>

namespace tintorel::package {
namespace {

TEST(CssColor, AcceptsHexAndNumericColourFunctions) {
  for (const char* text : {"#abc", "#A1B2C3", "#a1b2c3d4", "rgb(1, 2, 3)", "rgba(255,0,0,0.5)", "RGB(1 2 3)",
                           "rgb(10 20 30 / 50%)", "hsl(120deg 50% 40%)", "hsla(120, 50%, 40%, .5)", "hsl(-30 +5.5% 40%)"}) {
    EXPECT_TRUE(is_css_color(text)) << text;
  }
}

// Named colours, var() and calc() are refused although CSS knows them. Near misses matter too:
// five hex digits, a trailing newline, or commas mixed with spaces as in "rgb(1 2, 3)".
TEST(CssColor, RefusesEverythingElse) {
  for (const char* text : {"", "red", "#12", "#12345", "#12345g", " #abc", "#abc ", "red;background:url(x)",
                           "#fff;background-image:url(http://127.0.0.1/x)", "expression(alert(1))",
                           "rgb(1,2,3);color:red", "rgb(1,2,3)\n", "rgb(var(--x), 2, 3)", "rgb(calc(1), 2, 3)",
                           "rgb(1, 2)", "rgb(1, 2, 3, 4, 5)", "rgb(1 2, 3)",
                           "#000, #000), url(http://127.0.0.1/x), linear-gradient(#000"}) {
    EXPECT_FALSE(is_css_color(text)) << text;
  }
}

}  // namespace
}  // namespace tintorel::package
