#include "cdp/target_list.hpp"
#include "inject/injection_engine.hpp"
#include "inject/script_templates.hpp"
#include "result.hpp"

#include "codex_standin.hpp"
#include "devtools_relay.hpp"
#include "fault_peer.hpp"
#include "log_capture.hpp"
#include "run_task.hpp"
#include "theme_fixture.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

namespace tintorel {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testing::FaultPeer;
using testing::PageProbe;
using testing::run_task;

// Given in seconds and converted without loss to 120000 ms. The one test that means to run into a
// timeout passes 5s instead.
constexpr std::chrono::milliseconds budget = 120s;

// A Codex with two windows, fresh for each test.
class InjectionEngineTest : public ::testing::Test {
 protected:
  // A failed ASSERT here also keeps the test body from running, so the tests may index targets[0]
  // and targets[1] without a check of their own.
  void SetUp() override {
    auto listed = run_task(runtime, cdp::list_codex_targets(standin.port(), 10s));
    ASSERT_TRUE(listed) << listed.error();
    ASSERT_EQ(listed->size(), 2u);
    targets = *listed;
  }

  Result<inject::InjectReport> inject(std::uint32_t version, std::uint16_t port = 0) {
    return run_task(runtime, inject::inject_theme(registry, port ? port : standin.port(), budget,
                                                  testing::dusk_payload(version), testing::dusk_theme(version)));
  }
  Result<inject::InjectReport> remove(std::uint16_t port = 0) {
    return run_task(runtime, inject::remove_injected_theme(registry, port ? port : standin.port(), budget));
  }

  testing::CodexStandin standin{2};
  Runtime runtime;
  inject::EarlyScriptRegistry registry;
  std::vector<cdp::CdpTarget> targets;
};

TEST_F(InjectionEngineTest, ThemesEveryPageKeepsItThroughReloadsAndRestoresWithoutTrace) {
  // Has to exist before the injection, as the log lines checked below are written during that
  // call.
  testing::LogCapture logs("tintorel_core::inject=info");
  const auto report = inject(3);
  ASSERT_TRUE(report) << report.error();
  ASSERT_EQ(report->targets.size(), 2u);
  for (const auto& result : report->targets) EXPECT_EQ(result.result.at("pass"), true) << result.result;
  EXPECT_THAT(logs.text(), HasSubstr(", theme=dusk@3\n"));
  EXPECT_THAT(logs.text(), HasSubstr("theme inject verified on " + targets[1].id));
  EXPECT_EQ(registry.target_ids().size(), 2u);

  PageProbe page(runtime, targets[0]);
  // A new document starts with no style element and no __TINTOREL__ object, so whatever the wait
  // below finds was put there by the registered script and not by the first evaluation.
  page.reload();
  EXPECT_TRUE(page.wait_until("!!document.getElementById('tintorel-theme-style-codex') && "
                              "window.__TINTOREL__.hosts.codex.version === 3"))
      << "the early-inject script outlives the call that registered it";

  // The probe on the first page is opened before the removal and kept, so its first look
  // afterwards is at the very document that was themed.
  const auto removed = remove();
  ASSERT_TRUE(removed) << removed.error();
  EXPECT_EQ(removed->targets.size(), 2u);
  EXPECT_TRUE(registry.target_ids().empty());
  PageProbe other(runtime, targets[1]);
  for (PageProbe* probe : {&page, &other}) {
    // The live document and the next one are checked apart: cleaning the page does not unregister
    // the early script, and a script left behind would show only after the reload.
    EXPECT_EQ(probe->eval(testing::theme_traces_js), boost::json::array());
    probe->reload();
    EXPECT_EQ(probe->eval(testing::theme_traces_js), boost::json::array()) << "no early script is left";
  }
}

TEST_F(InjectionEngineTest, ApplyingAgainReplacesTheEarlyScript) {
  // Records every wrapper that runs in a new document (registered before ours, so it runs first).
  auto recorder = run_task(runtime, cdp::CdpSession::connect(targets[0], 10s));
  ASSERT_TRUE(recorder) << recorder.error();
  // The accessor stands in for the plain variable: the setter notes each value and stores it, and
  // the getter hands it back, so code that reads the variable after writing it still sees its own
  // value. The property stays configurable so that it can be redefined or deleted.
  ASSERT_TRUE(run_task(runtime, (*recorder)->add_script_on_new_document(R"(
    window.__runs = [];
    Object.defineProperty(window, '__TINTOREL_EARLY_GENERATION__', {
      configurable: true, get() { return window.__generation; },
      set(value) { window.__runs.push(value); window.__generation = value; } });)")));

  ASSERT_TRUE(inject(1));
  ASSERT_TRUE(inject(2));
  EXPECT_EQ(registry.target_ids().size(), 2u);
  PageProbe page(runtime, targets[0]);
  page.reload();
  EXPECT_TRUE(page.wait_until("window.__TINTOREL__ && window.__TINTOREL__.hosts.codex.version === 2"));
  // Both versions were injected, but only the second may still be registered. Had the first script
  // stayed, the list would hold dusk@1 as well, even though the page ended at version 2 and passed
  // the wait above.
  EXPECT_EQ(page.eval("window.__runs"), boost::json::parse(R"(["dusk@2"])"));
  // The recorder's session has to stay open until here, because a script registered through a
  // session goes when that session ends.
  run_task(runtime, (*recorder)->close());
}

// A theme being edited keeps its id and version, and only its style sheet changes.
TEST_F(InjectionEngineTest, ReinjectingThroughTheHeldSessionsBringsTheNewStyleSheetWithoutANewSession) {
  // Leaves a held session for each page in the registry, which the re-injection below has to use.
  ASSERT_TRUE(inject(1));
  const std::string edited_css = ".tintorel-codex-skin body { outline: 3px solid rgb(4, 5, 6); }";
  // Theme id and version are those of the first injection, so neither can tell the two payloads
  // apart. The checks below therefore go by the outline colour, which only the edited sheet sets
  // to these numbers.
  const auto payload = inject::render_apply_payload(testing::dusk_theme(1), edited_css, testing::dusk_images());
  ASSERT_TRUE(payload) << payload.error();

  // Started after the first injection, whose own connections would otherwise put probe lines in
  // the log.
  testing::LogCapture logs("tintorel_core::inject=info");
  const auto report = run_task(runtime, inject::reinject_theme(registry, standin.port(), budget, *payload,
                                                               testing::dusk_theme(1)));
  ASSERT_TRUE(report) << report.error();
  for (const auto& result : report->targets) EXPECT_EQ(result.result.at("pass"), true) << result.result;
  EXPECT_THAT(logs.text(), Not(HasSubstr("Codex probe"))) << "no page was connected to anew";
  EXPECT_EQ(registry.target_ids().size(), 2u);

  // The colour is written the way getComputedStyle gives it back. querySelectorAll counts every
  // element with the id, where getElementById would stop at the first and hide an old style
  // element left beside the new one.
  const std::string edited = "getComputedStyle(document.body).outlineColor === 'rgb(4, 5, 6)' && "
                             "document.querySelectorAll('#tintorel-theme-style-codex').length === 1";
  for (const auto& target : targets) {
    PageProbe page(runtime, target);
    EXPECT_EQ(page.eval(edited), true) << target.id;
    page.reload();
    EXPECT_TRUE(page.wait_until(edited)) << "the new early script replaced the old one on " << target.id;
  }
}

TEST_F(InjectionEngineTest, AHeldSessionIsNotSentThePagesConsoleOrExceptions) {
  testing::DevToolsRelay relay(targets[0].web_socket_debugger_url);
  cdp::CdpTarget through_relay = targets[0];
  through_relay.web_socket_debugger_url = relay.url();
  // Takes the targets themselves instead of a port, so the relay's address can take the place of
  // the one in the listing. The id stays that of the real page, which is why the registry entry is
  // found under targets[0].id.
  ASSERT_TRUE(run_task(runtime, inject::inject_theme_into(registry, {through_relay}, budget, testing::dusk_payload(1),
                                                          testing::dusk_theme(1))));
  auto held = registry.take(targets[0].id);
  ASSERT_TRUE(held);

  // Connects straight to the page, so the probe's own commands and events do not pass through the
  // relay.
  PageProbe page(runtime, targets[0]);
  // The error is thrown in a timer callback, outside the promise, so it counts as uncaught and
  // does not reject the promise. It comes after resolve(true), so the evaluation still ends
  // normally.
  const std::string log_and_throw =
      "new Promise((resolve) => { console.log('hello'); console.error('oops');"
      "setTimeout(() => { resolve(true); throw new Error('uncaught'); }); })";
  page.eval(log_and_throw);
  // Chromium sends a session its events in order: once the reply to a later command has
  // come through, so has anything the page sent it before.
  ASSERT_TRUE(run_task(runtime, held->session->evaluate("1")));
  EXPECT_THAT(relay.events(), Not(Contains(StartsWith("Runtime."))));

  // The relay does see them once the session asks for them.
  ASSERT_TRUE(run_task(runtime, held->session->call("Runtime.enable", {}, budget)));
  // The same page code as before, now with the domain enabled. Without this half, a relay that
  // recorded nothing at all would pass the check above.
  page.eval(log_and_throw);
  ASSERT_TRUE(run_task(runtime, held->session->evaluate("1")));
  EXPECT_THAT(relay.events(), Contains("Runtime.consoleAPICalled"));
  EXPECT_THAT(relay.events(), Contains("Runtime.exceptionThrown"));
  // The entry was taken out of the registry, so closing its session falls to the test.
  run_task(runtime, held->session->close());
}

TEST_F(InjectionEngineTest, ThePayloadCrossesTheSocketOnceAndThemesTheCurrentAndLaterDocuments) {
  testing::DevToolsRelay relay(targets[0].web_socket_debugger_url);
  cdp::CdpTarget through_relay = targets[0];
  through_relay.web_socket_debugger_url = relay.url();
  // About 1 MB, nearly all of it a picture.
  const std::string picture = "data:image/png;base64," + std::string(1024 * 1024, 'A');
  const auto payload = inject::render_apply_payload(testing::dusk_theme(1), testing::dusk_css, {{"hero", picture}});
  ASSERT_TRUE(payload) << payload.error();

  const auto report = run_task(runtime, inject::inject_theme_into(registry, {through_relay}, budget, *payload,
                                                                  testing::dusk_theme(1)));
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->targets.front().result.at("pass"), true) << report->targets.front().result;
  // The lower bound shows that the whole payload went through the relay; the upper one leaves half
  // its size for everything else. With a payload of roughly 1.05 million characters the limit is
  // about 1.57 million, while sending it twice would take at least 2.1 million. The letters of the
  // picture need no escaping in JSON, so its size hardly changes on the way.
  EXPECT_GT(relay.bytes_to_page(), payload->size());
  EXPECT_LT(relay.bytes_to_page(), payload->size() * 3 / 2) << "sent once, inside the early script";

  PageProbe page(runtime, targets[0]);
  // The last condition names the early wrapper's own mark. The style element and the version alone
  // would also be there if the payload had been evaluated separately.
  const std::string themed = "!!document.getElementById('tintorel-theme-style-codex') && "
                             "window.__TINTOREL__.hosts.codex.version === 1 && "
                             "window.__TINTOREL_EARLY_APPLIED__ === 'dusk@1'";
  EXPECT_EQ(page.eval(themed), true) << "the current document runs the payload the registration brought";
  page.reload();
  EXPECT_TRUE(page.wait_until(themed)) << "and so does the next one";
}

// The payload as the apply flow makes it: the pictures in a script of their own.
inject::ThemePayload payload_with_picture_apart(const std::string& css, const std::string& picture) {
  inject::PictureScript pictures = inject::render_pictures({{"hero", picture}});
  // Reads the key before the pictures are moved into the result below; the key is what ties the
  // apply script to its picture script.
  auto script = inject::render_apply_payload_apart(testing::dusk_theme(1), css, pictures.key);
  // ASSERT macros work only in functions that return void, so a failure is thrown, and GoogleTest
  // reports the exception as a failure of the calling test.
  if (!script) throw std::runtime_error(script.error());
  return inject::ThemePayload(std::move(*script), std::move(pictures));
}

// A picture of `bytes` Base64 characters (a multiple of four); `fill` tells two apart.
std::string picture_of(std::size_t bytes, char fill) { return "data:image/png;base64," + std::string(bytes, fill); }

TEST_F(InjectionEngineTest, PicturesCrossTheSocketOnceAndStayWhenOnlyTheStyleSheetChanges) {
  testing::DevToolsRelay relay(targets[0].web_socket_debugger_url);
  cdp::CdpTarget through_relay = targets[0];
  through_relay.web_socket_debugger_url = relay.url();
  const std::string picture = picture_of(1024 * 1024, 'A');
  const auto first = payload_with_picture_apart(testing::dusk_css, picture);

  ASSERT_TRUE(run_task(runtime, inject::inject_theme_into(registry, {through_relay}, budget, first, testing::dusk_theme(1))));
  // The relay's count is a running total, so the cost of the next call is the difference from this
  // value.
  const std::size_t first_bytes = relay.bytes_to_page();
  EXPECT_GT(first_bytes, picture.size());
  EXPECT_LT(first_bytes, picture.size() * 3 / 2) << "the picture crossed once";

  // Only the style sheet changes: the pictures held for the page stay, and are not sent again.
  const std::string edited_css = ".tintorel-codex-skin body { outline: 3px solid rgb(4, 5, 6); }";
  const auto report = run_task(runtime, inject::reinject_theme(registry, standin.port(), budget,
                                                               payload_with_picture_apart(edited_css, picture),
                                                               testing::dusk_theme(1)));
  ASSERT_TRUE(report) << report.error();
  for (const auto& result : report->targets) EXPECT_EQ(result.result.at("pass"), true) << result.result;
  // A tenth of the picture is about 105000 bytes: room for the apply script with its new style
  // sheet, but far too little for the picture.
  EXPECT_LT(relay.bytes_to_page() - first_bytes, picture.size() / 10) << "the picture was not sent again";

  // Blob URLs end with the document that made them. The same condition after the reload therefore
  // shows that the next document built its own from the held picture data.
  const std::string themed = "getComputedStyle(document.body).outlineColor === 'rgb(4, 5, 6)' && "
                             "window.__TINTOREL__.hosts.codex.imageNames.join() === 'hero' && "
                             "document.documentElement.style.getPropertyValue('--tintorel-image-hero').includes('blob:')";
  PageProbe page(runtime, targets[0]);
  EXPECT_EQ(page.eval(themed), true) << "the page shows the new style sheet with the picture";
  page.reload();
  EXPECT_TRUE(page.wait_until(themed)) << "and so does its next document";

  // Other pictures replace the held ones, in this document and the next.
  const auto other = run_task(runtime, inject::reinject_theme(registry, standin.port(), budget,
                                                              payload_with_picture_apart(edited_css, picture_of(64, 'B')),
                                                              testing::dusk_theme(1)));
  ASSERT_TRUE(other) << other.error();
  // The image name is hero in both payloads and cannot tell them apart, so the data URL's end
  // decides: the first picture ends in AAAA, this one in BBBB.
  const std::string other_picture = "window.__TINTOREL__.hosts.codex.imageNames.join() === 'hero' && "
                                    "window.__TINTOREL_PICTURES__.dataUrls.hero.endsWith('BBBB')";
  EXPECT_EQ(page.eval(other_picture), true);
  page.reload();
  EXPECT_TRUE(page.wait_until(other_picture));

  // Two scripts are registered for the page by now, one with the pictures and one that applies the
  // theme. Each has to go, or the reload below would bring traces back.
  ASSERT_TRUE(remove());
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
  page.reload();
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array()) << "neither script is left";
}

TEST_F(InjectionEngineTest, AReloadPaintsCodexsShellThemedAndWithItsPictureFromTheFirstFrame) {
  // Registered before ours, so it runs first in each new document: it looks at every
  // frame before it is painted, until the first that has Codex's shell.
  auto watcher = run_task(runtime, cdp::CdpSession::connect(targets[0], 10s));
  ASSERT_TRUE(watcher) << watcher.error();
  ASSERT_TRUE(run_task(runtime, (*watcher)->add_script_on_new_document(R"(
    window.__firstShellFrame = null;
    const look = () => {
      if (document.querySelector('main.main-surface') && document.querySelector('aside')) {
        const root = document.documentElement;
        window.__firstShellFrame = {
          style: !!document.getElementById('tintorel-theme-style-codex'),
          picture: root.style.getPropertyValue('--tintorel-image-hero').includes('blob:'),
        };
        return;
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);)")));

  ASSERT_TRUE(run_task(runtime, inject::inject_theme(registry, standin.port(), budget,
                                                     payload_with_picture_apart(testing::dusk_css, picture_of(256 * 1024, 'A')),
                                                     testing::dusk_theme(1))));
  PageProbe page(runtime, targets[0]);
  page.reload();
  // The value is null until a frame has both the main surface and the sidebar, and the watcher
  // stops at that frame. The comparison below covers the whole object, so style and picture must
  // both have been there in that one frame.
  ASSERT_TRUE(page.wait_until("window.__firstShellFrame !== null"));
  EXPECT_EQ(page.eval("window.__firstShellFrame"), boost::json::parse(R"({"style":true,"picture":true})"));
  run_task(runtime, (*watcher)->close());
}

TEST_F(InjectionEngineTest, PagesAreThemedSideBySide) {
  // A page that leaves its probe unanswered until the request times out, listed first:
  // the other page is themed meanwhile.
  FaultPeer peer;
  // The silent page comes first on purpose: if pages were handled one after the other, the real
  // one would have to wait for it.
  peer.set_list(std::vector<cdp::CdpTarget>{peer.target(), targets[0]});
  peer.set_script([](const boost::json::object& command) -> std::vector<FaultPeer::Step> {
    const auto id = command.at("id").to_number<std::uint64_t>();
    if (command.at("method").as_string() == "Page.addScriptToEvaluateOnNewDocument") {
      return {FaultPeer::reply(id, boost::json::object{{"identifier", "7"}})};
    }
    const auto expression = command.at("params").at("expression").as_string();
    // No steps means no reply, so the request stays open until its time runs out.
    if (expression.find("compatible:") != boost::json::string::npos) return {};
    const bool verify = expression.find("const expected =") != boost::json::string::npos;
    // Boost.JSON turns a braced list of pairs with string keys into an object, so the value is
    // {"pass":true} for the verify expression and {"pass":false} for the others that get this far.
    return {FaultPeer::reply(id, boost::json::object{{"result", {{"type", "object"}, {"value", {{"pass", verify}}}}}})};
  });

  // Runs on a thread of its own so that this one can watch the real page meanwhile. The locals
  // captured by reference stay alive because the future is waited for before the test ends.
  auto injected = std::async(std::launch::async, [&] {
    return run_task(runtime, inject::inject_theme(registry, peer.port(), 5s, testing::dusk_payload(1), testing::dusk_theme(1)));
  });
  PageProbe page(runtime, targets[0]);
  EXPECT_TRUE(page.wait_until("!!document.getElementById('tintorel-theme-style-codex')"));
  std::vector<std::string> sent;
  for (const auto& command : peer.commands()) sent.emplace_back(command.at("method").as_string());
  // This has to be read while the probe is still open. A third command in the list would mean that
  // the silent page had moved on, and the themed page would then prove nothing about the two
  // running side by side.
  EXPECT_EQ(sent, (std::vector<std::string>{"Page.enable", "Runtime.evaluate"})) << "the other page still waits on its probe";

  const auto report = injected.get();
  ASSERT_TRUE(report) << report.error();
  ASSERT_EQ(report->targets.size(), 2u);
  EXPECT_EQ(report->targets[0].target_id, "fault") << "results keep the listing's order";
  // Holds for the silent page too: a probe that gets no answer does not fail it, as its
  // registration and its verification are answered later.
  for (const auto& result : report->targets) EXPECT_EQ(result.result.at("pass"), true) << result.result;
  EXPECT_EQ(registry.target_ids().size(), 2u);
}

TEST_F(InjectionEngineTest, RemovalAfterARestartStillRestoresEveryPage) {
  ASSERT_TRUE(inject(1));
  // The program ends: its sessions go without a word, and with them their scripts.
  registry.take_all();
  // Starts empty, so the removal has no held session to go by and must reach the pages through the
  // listing. The remove() helper would use the fixture's registry instead.
  inject::EarlyScriptRegistry after_restart;
  const auto removed = run_task(runtime, inject::remove_injected_theme(after_restart, standin.port(), budget));
  ASSERT_TRUE(removed) << removed.error();
  PageProbe page(runtime, targets[0]);
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
  page.reload();
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
}

TEST_F(InjectionEngineTest, APageThatRefusesItsSessionFailsTheRunButNotTheOthers) {
  FaultPeer peer;
  // The listing is still served; only the session to the page itself fails.
  peer.refuse_websocket();
  peer.set_list(std::vector<cdp::CdpTarget>{targets[0], peer.target()});

  const auto report = inject(1, peer.port());
  ASSERT_FALSE(report);
  // The error text carries the results of the whole run in listing order, the page that passed
  // included, so it begins with the real page although only the other one failed.
  EXPECT_THAT(report.error(), StartsWith("theme apply failed: [{\"targetId\":\"" + targets[0].id + "\""));
  EXPECT_THAT(report.error(), HasSubstr(R"({"targetId":"fault","title":"Fault","url":"app://-/index.html","result":{"pass":false,"error":)"));
  EXPECT_EQ(registry.target_ids(), std::vector<std::string>{targets[0].id});
  PageProbe page(runtime, targets[0]);
  page.reload();
  EXPECT_TRUE(page.wait_until("!!document.getElementById('tintorel-theme-style-codex')")) << "the reachable page keeps its theme";

  // The listing still names the page that refuses, so the removal reports a failure as well, but
  // the entry of the reachable page is cleared all the same.
  const auto removed = remove(peer.port());
  ASSERT_FALSE(removed);
  EXPECT_THAT(removed.error(), StartsWith("restore completed with failures: ["));
  EXPECT_TRUE(registry.target_ids().empty());
}

// Outcomes a real page gives only by accident, scripted on a fake page.
TEST(InjectionEngineOutcomes, SoftPassHardFailAndFailuresAroundTheRegistration) {
  // Each row is one run against one fake page. In the first two rows verification does not pass;
  // what separates them is stylePresent: true is recorded as a soft pass and the run succeeds,
  // false makes it fail. A refused registration does not fail the run, since the payload is still
  // evaluated once. When the wrapper has already run, the payload is not sent again, hence 0 in
  // the last row.
  struct {
    const char* name;
    const char* verify;         // what every verify evaluation returns
    bool register_fails;        // Page.addScriptToEvaluateOnNewDocument answers with an error
    bool runs_wrapper_now;      // the page ran the registered wrapper at once: the early-run call answers true
    bool payload_throws;        // the payload's evaluation reports an exception
    bool succeeds;
    const char* result_member;  // a member of the recorded result, as JSON
    int payload_sends;          // evaluations of the payload itself
  } cases[] = {
      {"skin present, check incomplete", R"({"pass":false,"installed":false,"stylePresent":true})", false, false,
       false, true, R"("softPass":true)", 1},
      {"nothing there", R"({"pass":false,"installed":false,"stylePresent":false})", false, false, false, false,
       R"("pass":false)", 1},
      {"registration refused", R"({"pass":true})", true, false, false, true, R"("pass":true)", 1},
      {"payload throws", R"({"pass":true})", false, false, true, false,
       R"("error":"inject: Renderer evaluation failed: ReferenceError: x is not defined")", 1},
      {"wrapper ran at once", R"({"pass":true})", false, true, false, true, R"("pass":true)", 0},
  };
  // Contains none of the marker texts that the script below searches for, and is compared as a
  // whole, so it cannot be mistaken for a probe, a verification or the early-run call.
  constexpr const char* payload = "(() => 1)()";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultPeer peer;
    peer.set_list(std::vector<cdp::CdpTarget>{peer.target()});
    peer.set_script([&c, payload](const boost::json::object& command) -> std::vector<FaultPeer::Step> {
      const auto id = command.at("id").to_number<std::uint64_t>();
      const auto method = command.at("method").as_string();
      if (method == "Page.addScriptToEvaluateOnNewDocument") {
        // Built as raw text because a refused command carries an error member in place of a
        // result.
        if (c.register_fails) return {FaultPeer::text(R"({"id":)" + std::to_string(id) + R"(,"error":{"code":-32000,"message":"no"}})")};
        return {FaultPeer::reply(id, boost::json::object{{"identifier", "7"}})};
      }
      const auto expression = command.at("params").at("expression").as_string();
      // The default answer, which the payload itself gets. The checks below replace only its
      // value, each for the expression that contains its marker.
      boost::json::object result{{"result", boost::json::object{{"type", "object"}, {"value", {{"installed", true}}}}}};
      if (expression.find("compatible:") != boost::json::string::npos) result["result"].as_object()["value"] = boost::json::parse(R"({"compatible":true})");
      if (expression.find("const expected =") != boost::json::string::npos) result["result"].as_object()["value"] = boost::json::parse(c.verify);
      if (expression.find("const early =") != boost::json::string::npos) result["result"].as_object()["value"] = c.runs_wrapper_now;
      // Replaces the whole result and not just the value, so the reply holds exceptionDetails
      // alone.
      if (expression == payload && c.payload_throws) {
        result = boost::json::parse(R"({"exceptionDetails":{"exception":{"description":"ReferenceError: x is not defined"}}})").as_object();
      }
      return {FaultPeer::reply(id, result)};
    });

    Runtime runtime;
    inject::EarlyScriptRegistry registry;
    const auto report = run_task(runtime, inject::inject_theme(registry, peer.port(), budget, std::string(payload), testing::dusk_theme(1)));
    EXPECT_EQ(report.has_value(), c.succeeds);
    // A failed run has no report, but its error text embeds the results, so the same member can be
    // looked for in both.
    const std::string results = report ? boost::json::serialize(report->targets.front().result) : report.error();
    EXPECT_THAT(results, HasSubstr(c.result_member));
    if (!report) {
      EXPECT_THAT(report.error(), StartsWith("theme apply failed: ["));
    }
    EXPECT_EQ(registry.target_ids().size(), c.register_fails ? 0u : 1u)
        << "a registered script is kept, whether the page was themed now or not";
    // Commands without an expression are passed over. The registration carries its script in a
    // source parameter, so the copy of the payload inside it does not count as an evaluation.
    EXPECT_EQ(std::ranges::count_if(peer.commands(), [payload](const boost::json::object& command) {
                const auto* params = command.at("params").if_object();
                const auto* expression = params != nullptr ? params->if_contains("expression") : nullptr;
                return expression != nullptr && expression->as_string() == payload;
              }),
              c.payload_sends);
  }
}

}  // namespace
}  // namespace tintorel
