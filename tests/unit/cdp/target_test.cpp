/*
 * Checks how read_target_list turns the JSON target list into CdpTarget values and which of those
 * is_codex_page accepts. Reading and choosing are separate steps: the reader keeps entries of
 * every type, and the page test looks at type and URL afterwards.
 */
#include "cdp/target.hpp"

#include <gtest/gtest.h>

namespace tintorel::cdp {
namespace {

// Only id and webSocketDebuggerUrl are required. A missing or null title becomes an empty string,
// as do a missing url and type, and unknown members are ignored.
TEST(CdpTarget, ReadsEveryEntryInOrderWithDefaults) {
  const auto targets = read_target_list(R"([
    {"id":"A","title":"Codex","url":"app://-/index.html","type":"page","webSocketDebuggerUrl":"ws://127.0.0.1:9/a",
     "devtoolsFrontendUrl":"/devtools/inspector.html","faviconUrl":null},
    {"id":"B","title":null,"webSocketDebuggerUrl":"ws://127.0.0.1:9/b"}
  ])");
  ASSERT_TRUE(targets) << targets.error();
  ASSERT_EQ(targets->size(), 2u);
  EXPECT_EQ((*targets)[0], (CdpTarget{"A", "Codex", "app://-/index.html", "page", "ws://127.0.0.1:9/a"}));
  EXPECT_EQ((*targets)[1], (CdpTarget{"B", "", "", "", "ws://127.0.0.1:9/b"}));
}

// One bad entry fails the whole list, even after a good one. In the duplicate case, column 15 is
// the closing quote of the second "id" key, counted from 1.
TEST(CdpTarget, AnUnreadableEntrySpoilsTheWholeList) {
  const struct {
    const char* body;
    const char* error;
  } cases[] = {
      {R"([{"id":"A","webSocketDebuggerUrl":"ws://x"},{"id":"B"}])", "missing field `webSocketDebuggerUrl`"},
      {R"([{"webSocketDebuggerUrl":"ws://x"}])", "missing field `id`"},
      {R"([{"id":7,"webSocketDebuggerUrl":"ws://x"}])", "invalid type: integer `7`, expected a string"},
      {R"([{"id":"A","url":false,"webSocketDebuggerUrl":"ws://x"}])", "invalid type: boolean `false`, expected a string"},
      {R"([1])", "invalid type: integer `1`, expected struct CdpTarget"},
      {R"({"id":"A"})", "invalid type: map, expected a sequence"},
      {R"([{"id":"A","id":"B","webSocketDebuggerUrl":"ws://x"}])", "duplicate field `id` at line 1 column 15"},
  };
  for (const auto& c : cases) {
    const auto targets = read_target_list(c.body);
    ASSERT_FALSE(targets) << c.body;
    EXPECT_EQ(targets.error(), c.error) << c.body;
  }
}

TEST(CdpTarget, OnlyPagesAtAppUrlsAreCodexPages) {
  const struct {
    const char* type;
    const char* url;
    bool codex;
  } cases[] = {
      {"page", "app://-/index.html", true},     {"page", "about:blank", false},
      {"service_worker", "app://-/sw.js", false}, {"Page", "app://-/index.html", false},
      {"page", "APP://-/index.html", false},     {"page", " app://-/", false},
      {"browser_ui", "app://-/", false},
  };
  for (const auto& c : cases) {
    // The table gives type before url, but CdpTarget takes url first.
    EXPECT_EQ(is_codex_page({"A", "", c.url, c.type, "ws://x"}), c.codex) << c.type << " " << c.url;
  }
}

}  // namespace
}  // namespace tintorel::cdp
