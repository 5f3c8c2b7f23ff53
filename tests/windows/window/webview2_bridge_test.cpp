/*
 * Exercises the message bridge between page and window: the fake runtime sends JSON calls as a
 * document would, and the tests read the JSON that the window posts back. Commands settle on
 * threads of their own, so answers arrive later and are awaited through posted(). Posted messages
 * accumulate over a test, which is why the expected counts grow from step to step.
 */
#include "platform/windows/wide_text.hpp"
#include "window_fixture.hpp"

#include <boost/json/parse.hpp>
#include <gmock/gmock.h>

namespace tintorel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const wchar_t* our_page = L"https://tintorel.invalid/index.html";

// The window with commands that answer from a thread of their own: "fail" with an
// error, any other with its name and arguments.
class BridgeTest : public WindowTest {
 protected:
  // A skip in the base SetUp only returns from that function, so it has to be checked here before
  // a window is opened.
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    open([this](std::string name, boost::json::value arguments, std::function<void(app::CallOutcome)> settle) {
      ++commands_run_;
      // The thread is detached and may outlive this call, so it takes copies of the name,
      // arguments and settle. Settling from here makes the window bring the answer back from a
      // foreign thread.
      std::thread([name, arguments, settle] {
        if (name == "fail") return settle(std::unexpected(std::string("no such theme")));
        settle(boost::json::object{{"name", name}, {"arguments", arguments}});
      }).detach();
    });
  }

  // The messages posted to the page, once `count` have been.
  std::vector<boost::json::value> posted(std::size_t count) {
    // Waits for at least `count` messages and returns everything posted since the view began, so a
    // caller picks the new one by index or with back(). A timeout is reported but does not stop
    // the test, since a fatal assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(eventually([&] { return fake().view().posted.size() >= count; })) << "the window posted too little";
    std::vector<boost::json::value> messages;
    // view() returns a copy; binding the loop to its member keeps that whole copy alive until the
    // loop ends.
    for (const std::wstring& text : fake().view().posted) {
      messages.push_back(boost::json::parse(platform::windows::narrow(text)));
    }
    return messages;
  }

  // Counted before the thread starts, so a command shows up here even if its answer is never
  // posted.
  std::atomic<int> commands_run_ = 0;
};

// Such scripts run in each new document, whatever its origin, so the script has to check the
// origin itself. ElementsAre with one matcher also requires that exactly one script was added.
TEST_F(BridgeTest, TheBridgeIsDefinedInEveryDocumentOfOurOrigin) {
  EXPECT_THAT(fake().view().scripts, ElementsAre(AllOf(HasSubstr(L"__TINTOREL_BRIDGE__"),
                                                       HasSubstr(L"location.origin !== 'https://tintorel.invalid'"))));
}

// Each answer carries the id of its call, which is how the page pairs them. A call of unknown
// kind, "summon", is still answered with an error under its id, so the page is not left waiting.
TEST_F(BridgeTest, ACommandsValueAndErrorArePostedToThePage) {
  fake().message(our_page, LR"({"kind":"invoke","name":"list_themes","arguments":{"json":true},"id":7})");
  EXPECT_THAT(posted(1), ElementsAre(boost::json::parse(
                             R"({"answer":{"ok":true,"value":{"name":"list_themes","arguments":{"json":true}},"id":7}})")));
  fake().message(our_page, LR"({"kind":"invoke","name":"fail","id":8})");
  EXPECT_EQ(posted(2).back(), boost::json::parse(R"({"answer":{"ok":false,"error":"no such theme","id":8}})"));
  fake().message(our_page, LR"({"kind":"summon","id":9})");
  EXPECT_EQ(posted(3).back(),
            boost::json::parse(R"({"answer":{"ok":false,"error":"the bridge received a malformed call","id":9}})"));
}

TEST_F(BridgeTest, ThePageMaximisesAndRestoresItsWindow) {
  const HWND window = fake().view().parent;
  ASSERT_FALSE(::IsZoomed(window));
  // The answer is awaited before the window's state is read, here and below, because the state is
  // only certain once the operation has been answered.
  fake().message(our_page, LR"({"kind":"window","operation":"toggle_maximize","id":1})");
  EXPECT_EQ(posted(1)[0], boost::json::parse(R"({"answer":{"ok":true,"value":null,"id":1}})"));
  EXPECT_TRUE(::IsZoomed(window));
  fake().message(our_page, LR"({"kind":"window","operation":"toggle_maximize","id":2})");
  posted(2);
  EXPECT_FALSE(::IsZoomed(window));
  // "close" is not among the operations the page may ask for, so it gets an error.
  fake().message(our_page, LR"({"kind":"window","operation":"close","id":3})");
  EXPECT_EQ(posted(3).back(), boost::json::parse(R"({"answer":{"ok":false,"error":"the window has no such operation","id":3}})"));
}

TEST_F(BridgeTest, MessagesFromAnyOtherDocumentAreIgnored) {
  // The second address begins with our origin's text but has another host: a plain prefix
  // comparison would accept it. about:blank has no host at all.
  for (const wchar_t* source : {L"https://example.com/", L"https://tintorel.invalid.example.com/index.html", L"about:blank"}) {
    fake().message(source, LR"({"kind":"invoke","name":"delete_theme","arguments":{"id":"x"},"id":1})");
  }
  // A call of our page after them is answered alone.
  fake().message(our_page, LR"({"kind":"invoke","name":"get_cdp_port","id":2})");
  // The last call acts as a fence: had an earlier message been answered or run, there would be
  // more than one message, another id, or a count above 1.
  const auto messages = posted(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].at("answer").at("id"), 2);
  EXPECT_EQ(commands_run_, 1);
  EXPECT_THAT(log_.text(), HasSubstr("ignored a message from https://example.com/"));
}

// Of the first three events only the last is posted: the first comes before the page listens, and
// "theme-applied" was never asked for. So the answer is message 0 and the event message 1.
TEST_F(BridgeTest, EventsReachThePageOnlyOnceItListens) {
  shell_.emit("cdp-status", boost::json::object{{"connected", false}});
  fake().message(our_page, LR"({"kind":"listen","event":"cdp-status","id":1})");
  EXPECT_EQ(posted(1)[0], boost::json::parse(R"({"answer":{"ok":true,"value":null,"id":1}})"));
  shell_.emit("theme-applied", boost::json::object{{"id", "ink"}});
  shell_.emit("cdp-status", boost::json::object{{"connected", true}});
  EXPECT_EQ(posted(2)[1], boost::json::parse(R"({"events":[["cdp-status",{"connected":true}]]})"));

  // A new document of ours listens anew.
  EXPECT_FALSE(fake().navigate(our_page));
  // Navigating to a new document drops the earlier subscription, so this event is not posted:
  // message 2 is the answer to the "log" call and message 3 the log event.
  shell_.emit("cdp-status", boost::json::object{{"connected", false}});
  fake().message(our_page, LR"({"kind":"listen","event":"log","id":2})");
  // The line's trailing newline is gone in the event the page receives.
  shell_.forward_log("program", "info", "a line\n");
  const auto messages = posted(4);
  EXPECT_EQ(messages[2].at("answer").at("id"), 2);
  EXPECT_EQ(messages[3], boost::json::parse(
                             R"({"events":[["log",{"target":"program","level":"info","message":"a line"}]]})"));
}

}  // namespace
}  // namespace tintorel::testing
