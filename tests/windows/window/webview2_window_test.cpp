/*
 * Drives the whole window against the fake runtime: its size and view settings, the page it
 * serves, the navigations and links it lets through, and what happens when the runtime is absent
 * or fails. Tests with a window call open() first and then play the page through fake(), while the
 * failure tests call shell_.run directly and expect it to return status 1. Links, notices and log
 * lines are read back from the fixture's recorders.
 */
#include "shell/webview2/page_origin.hpp"
#include "shell/webview2/runtime_notice.hpp"
#include "window_fixture.hpp"

#include <gmock/gmock.h>

namespace tintorel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST_F(WindowTest, OpensOneWindowWithTheViewOnThePage) {
  open();
  const ViewRecord view = fake().view();
  wchar_t title[64]{};
  ::GetWindowTextW(view.parent, title, 64);
  EXPECT_EQ(std::wstring(title), L"Tintorel");
  RECT client{};
  ::GetClientRect(view.parent, &client);
  // Sizes are given for 96 dpi and scaled to the window's: at 144 dpi a width of 1180 becomes 1770
  // and a height of 760 becomes 1140. A client rectangle starts at 0,0, so right and bottom are
  // its width and height.
  const UINT dpi = ::GetDpiForWindow(view.parent);
  EXPECT_EQ(client.right, ::MulDiv(1180, static_cast<int>(dpi), 96));
  EXPECT_EQ(client.bottom, ::MulDiv(760, static_cast<int>(dpi), 96));
  EXPECT_TRUE(::EqualRect(&view.bounds, &client)) << "the view fills the window";
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.background, RGB(248, 250, 246)) << "the light background until the page paints";
  EXPECT_FALSE(view.dev_tools);
  EXPECT_FALSE(view.host_objects);
  // ElementsAre demands exactly one filter and one navigation, so an extra one fails too.
  EXPECT_THAT(view.resource_filters, ElementsAre(app::page_requests));
  EXPECT_THAT(view.navigations, ElementsAre(app::page_address));

  ::SetWindowPos(view.parent, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  // 300 by 200 pixels is below the minimum client area of 900 by 600 at 96 dpi, so the window has
  // to stop at its minimum and not take the size asked for.
  RECT shrunk{};
  ::GetClientRect(view.parent, &shrunk);
  EXPECT_GE(shrunk.right, ::MulDiv(900, static_cast<int>(dpi), 96));
  EXPECT_GE(shrunk.bottom, ::MulDiv(600, static_cast<int>(dpi), 96));
  // The record is fetched again because view() returns a copy, and the first one still holds the
  // bounds from before the resize.
  const RECT followed = fake().view().bounds;
  EXPECT_TRUE(::EqualRect(&followed, &shrunk)) << "the view follows the window";

  EXPECT_EQ(close(), 0);
  EXPECT_TRUE(fake().view().closed);
}

TEST_F(WindowTest, ServesThePageFromItsOriginWithItsTypesAndPolicy) {
  open();
  struct Case {
    std::wstring uri;
    int status;
    std::wstring type;
    std::string_view body;
  };
  // The bare origin serves the index, and a query such as ?v=2 plays no part in finding the file.
  // A missing file is still answered, with 404 and an empty body; the policy and nosniff headers
  // are checked only on pages that were found.
  const Case cases[] = {
      {L"https://tintorel.invalid/index.html", 200, L"Content-Type: text/html; charset=utf-8", test_page_index},
      {L"https://tintorel.invalid/", 200, L"Content-Type: text/html; charset=utf-8", test_page_index},
      {L"https://tintorel.invalid/assets/app.js?v=2", 200, L"Content-Type: text/javascript; charset=utf-8",
       test_page_script},
      {L"https://tintorel.invalid/missing.css", 404, L"Content-Type: text/plain", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uri.begin(), c.uri.end()));
    const auto served = fake().request(c.uri);
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(served->status, c.status);
    EXPECT_THAT(served->headers, HasSubstr(c.type));
    EXPECT_EQ(served->body, c.body);
    if (c.status == 200) {
      EXPECT_THAT(served->headers, HasSubstr(L"Content-Security-Policy: default-src 'self'; img-src 'self' data: blob:; "
                                             L"object-src 'none'; base-uri 'none'; form-action 'none'"));
      EXPECT_THAT(served->headers, HasSubstr(L"X-Content-Type-Options: nosniff"));
    }
  }
  // No value means that the window left the request unanswered, which differs from a 404. The host
  // merely begins with ours, so comparing prefixes would get it wrong.
  EXPECT_EQ(fake().request(L"https://tintorel.invalid.example.com/index.html"), std::nullopt)
      << "another origin is not the window's to answer";
}

TEST_F(WindowTest, RefusesOtherOriginsAndNewWindowsAndLetsOnlyWebAndMailLinksOut) {
  open();
  // navigate() returns whether the navigation was cancelled, so false means allowed: a fragment on
  // our own page stays within the origin.
  EXPECT_FALSE(fake().navigate(L"https://tintorel.invalid/index.html#library"));
  EXPECT_TRUE(fake().navigate(L"https://example.com/"));
  EXPECT_TRUE(fake().navigate(L"file:///C:/Windows/win.ini"));
  EXPECT_THAT(log_.text(), HasSubstr("refused the page's navigation to https://example.com/"));

  struct Case {
    std::wstring uri;
    bool by_user;
    bool opened;
  };
  // A link goes out only if the user asked for it and its scheme is http, https, mailto or tel.
  // The same https site is refused as a popup the user did not ask for, and our own page is not
  // handed outside even on request.
  const Case cases[] = {
      {L"https://example.com/docs", true, true},  {L"mailto:help@example.com", true, true},
      {L"tel:+123456", true, true},               {L"http://example.com/", true, true},
      {L"file:///C:/Windows/win.ini", true, false}, {L"ms-settings:privacy", true, false},
      {L"https://example.com/popup", false, false}, {L"https://tintorel.invalid/index.html", true, false},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    const std::string uri(c.uri.begin(), c.uri.end());
    // True for each case, including refused ones: the window takes over the request either way, so
    // the runtime never opens a window itself.
    EXPECT_TRUE(fake().open_window(c.uri, c.by_user)) << uri << ": no new window opens";
    if (c.opened) expected.push_back(uri);
  }
  // Compares the order as well: the four permitted links, each passed on once.
  EXPECT_EQ(links_.opened(), expected);
}

// Nothing is registered here, so the loader fails before it reaches an engine, which is why the
// fake has recorded no request.
TEST_F(WindowTest, WithoutARuntimeTheUserIsToldAndTheStatusIsOne) {
  EXPECT_EQ(shell_.run([] { return app::CommandCall(); }), 1);
  ASSERT_THAT(notice_.shown, ElementsAre(std::wstring(app::runtime_needed_text)));
  EXPECT_THAT(notice_.shown[0], HasSubstr(L"WebView2 Runtime"));
  EXPECT_THAT(log_.text(), HasSubstr("the WebView2 Runtime is not installed"));
  EXPECT_THAT(fake().environment_requests(), IsEmpty());
}

TEST_F(WindowTest, ARuntimeThatFailsToStartIsLoggedWithItsResult) {
  const RegisteredRuntime registered(HKEY_CURRENT_USER);
  // Here the entry point succeeds and the failure arrives later, through the environment's
  // completion. The user sees the same notice as when no runtime is installed; only the log tells
  // the two apart, with E_FAIL written as 0x80004005.
  fake().fail_environment(E_FAIL);
  EXPECT_EQ(shell_.run([] { return app::CommandCall(); }), 1);
  EXPECT_THAT(notice_.shown, ElementsAre(std::wstring(app::runtime_needed_text)));
  EXPECT_THAT(log_.text(), HasSubstr("the WebView2 Runtime did not start: HRESULT 0x80004005"));
}

}  // namespace
}  // namespace tintorel::testing
