/*
 * Checks the text the command line prints for people: a table of themes built from JSON rows and a
 * sentence about the CDP status. The expected strings are compared whole, spaces and line ends
 * included.
 */
#include "cli/status_sentence.hpp"
#include "cli/theme_table.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace tintorel::app {
namespace {

TEST(ThemeTable, ColumnsAreAsWideAsTheirWidestCellInCharacters) {
  const auto rows = boost::json::parse(R"([
    {"id":"midnight-ink","name":"Midnight Ink","version":1,"source":"builtin","isApplied":false},
    {"id":"sun","name":"Soleil d\u2019\u00e9t\u00e9","version":12,"source":"installed","isApplied":true}
  ])");
  EXPECT_EQ(theme_table(rows),
            "ID            NAME          VERSION  SOURCE     APPLIED\n"
            "midnight-ink  Midnight Ink  1        built-in\n"
            "sun           Soleil d\u2019\u00e9t\u00e9  12       installed  yes\n");
  EXPECT_EQ(theme_table(boost::json::array()), "No themes.\n");
}

// The page count decides the form: 1 takes the singular, and 0 ends with a full stop instead of a
// colon and a list. The message is printed only when Codex is not connected.
TEST(StatusSentence, SaysWhetherCodexAnswersAndListsItsPages) {
  const CdpServerStatus two_pages{.connected = true, .port = 9335,
                                  .targets = {{"W1", "Codex", "app://-/index.html"}, {"W2", "Codex 2", "app://-/t"}},
                                  .message = "Codex CDP reachable"};
  EXPECT_EQ(status_sentence(two_pages),
            "Codex answers on port 9335 with 2 pages:\n  Codex  app://-/index.html\n  Codex 2  app://-/t\n");
  const CdpServerStatus one_page{.connected = true, .port = 9400, .targets = {{"W1", "Codex", "app://-/"}}, .message = ""};
  EXPECT_EQ(status_sentence(one_page), "Codex answers on port 9400 with 1 page:\n  Codex  app://-/\n");
  const CdpServerStatus no_page{.connected = true, .port = 9400, .targets = {}, .message = ""};
  EXPECT_EQ(status_sentence(no_page), "Codex answers on port 9400 with 0 pages.\n");
  const CdpServerStatus closed{.connected = false, .port = 9335, .targets = {},
                               .message = "No Codex renderer target on 127.0.0.1:9335: Connection refused"};
  EXPECT_EQ(status_sentence(closed),
            "Codex is not reachable: No Codex renderer target on 127.0.0.1:9335: Connection refused\n");
}

}  // namespace
}  // namespace tintorel::app
