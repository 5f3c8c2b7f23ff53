/*
 * Runs the scripts that apply, verify, probe for and remove a theme in a live page, then compares
 * their results and the DOM they leave. Effects that arrive later, through the theme's mutation
 * observer or its 5-second check, are awaited with `wait_until`, whose time limit often tells
 * which of the two has to do the work. The tests of the early wrapper open a second CDP session to
 * the same page and close it at their end, since the scripts registered there must not reach later
 * tests.
 */
#include "cdp/target_list.hpp"
#include "inject/page_scripts.hpp"
#include "inject/script_templates.hpp"

#include "codex_standin.hpp"
#include "standin_page_test.hpp"
#include "run_task.hpp"
#include "theme_fixture.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>


namespace tintorel {
namespace {

using namespace std::chrono_literals;
using testing::PageProbe;
using testing::run_task;

// The rendered text has to be a single expression, because the caller places it straight after a
// `return`.
std::string verify_script(std::uint32_t version) { return inject::render_verify(testing::dusk_theme(version)); }

// The page scripts, each evaluated in a Codex-shaped page of the stand-in, which is
// reloaded before every test.
class PageScriptsTest : public testing::StandinPageTest {
 protected:
  // Gives back the payload's own report of the install. The version goes into the marks left in
  // the page, such as "dusk@1" on the style element.
  boost::json::value apply(std::uint32_t version = 1) { return page.eval(testing::dusk_payload(version)); }
};

TEST_F(PageScriptsTest, ApplyInstallsOneThemeAndReplacesItsEarlierSelf) {
  apply();
  // The property holds `url("blob:…")`; slice(5, -2) drops the five characters `url("` and the
  // closing `")`, leaving the bare URL. It has to be read before the second apply, which puts new
  // URLs in its place.
  const auto first_urls = page.eval("['--tintorel-image-hero', '--tintorel-image-hero-2'].map("
                                    "(n) => document.documentElement.style.getPropertyValue(n).slice(5, -2))");
  EXPECT_EQ(apply(), boost::json::parse(R"({"installed":true,"appId":"codex","themeId":"dusk","version":1,)"
                                        R"("images":["hero","hero-2"]})"));

  // Both applies are over by now, so a count of 1 for styles and overlays means the second run
  // replaced the first instead of adding to it. `data` copies the root's whole dataset, so an
  // unexpected extra attribute fails the comparison too. The tagline is a CSS string, quotes
  // included, with its inner quotes escaped. The computed outline colour shows that the style
  // sheet takes effect and is not merely present. The last piece of the expected text needs the
  // `json` delimiter because `rgb(1, 2, 3)"` would end a plain raw string.
  EXPECT_EQ(page.eval(R"(({
    styles: document.querySelectorAll('style#tintorel-theme-style-codex').length,
    styleKey: document.getElementById('tintorel-theme-style-codex').dataset.themeVersion,
    chromes: document.querySelectorAll('#tintorel-codex-skin-chrome, [data-tintorel-chrome]').length,
    chromeLast: document.body.lastElementChild.id,
    chromeOverShell: document.getElementById('tintorel-codex-skin-chrome').style.width ===
        Math.round(document.querySelector('main').getBoundingClientRect().width) + 'px',
    hosts: Object.keys(window.__TINTOREL__.hosts),
    classes: ['tintorel-theme', 'tintorel-host-codex', 'tintorel-codex-skin'].every((c) => document.documentElement.classList.contains(c)),
    data: Object.assign({}, document.documentElement.dataset),
    tagline: document.documentElement.style.getPropertyValue('--ovela-tagline'),
    artSame: document.documentElement.style.getPropertyValue('--tintorel-art') === document.documentElement.style.getPropertyValue('--ovela-art'),
    underscoreImage: document.documentElement.style.getPropertyValue('--tintorel-image-_x'),
    home: document.querySelector('[role="main"]').classList.contains('ovela-home'),
    title: document.querySelector('.ovela-brand-title').textContent,
    outline: getComputedStyle(document.body).outlineColor,
  }))"),
            boost::json::parse(R"({"styles":1,"styleKey":"dusk@1","chromes":1,"chromeLast":"tintorel-codex-skin-chrome","chromeOverShell":true,)"
                               R"("hosts":["codex"],"classes":true,"data":{"tintorelHost":"codex","tintorelTheme":"dusk",)"
                               R"("tintorelThemeVersion":"1","codexSkinTheme":"dusk","codexSkinBrand":"tintorel"},)"
                               R"("tagline":"\"quiet \\\"code\\\"\"","artSame":true,"underscoreImage":"","home":true,)"
                               R"json("title":"Dusk","outline":"rgb(1, 2, 3)"})json"));

  // The first run's object URLs were revoked when the second run replaced it.
  const std::string fetch_all = "Promise.all(" + boost::json::serialize(first_urls) +
                                ".map((url) => fetch(url).then(() => 'live', () => 'revoked')))";
  // Fetching a revoked object URL rejects, and the second handler turns that into a word, so
  // Promise.all still resolves, with the answers in the order of the URLs.
  EXPECT_EQ(page.eval(fetch_all), boost::json::parse(R"(["revoked","revoked"])"));
}

TEST_F(PageScriptsTest, DecorationsFollowTheHomeView) {
  apply();
  // Reads inline styles and classes, not computed ones, so it sees what the script set on the
  // elements whatever the style sheet adds. The same expression is evaluated in both views.
  const char* decorations = R"(({
    shell: document.querySelector('main.main-surface').classList.contains('ovela-home-shell'),
    chrome: document.getElementById('tintorel-codex-skin-chrome').classList.contains('ovela-home-shell'),
    brand: document.querySelector('.ovela-brand').style.getPropertyValue('display'),
    polaroid: document.querySelector('.ovela-polaroid').style.getPropertyValue('background-image').startsWith('url("blob:'),
    sparkles: document.querySelector('.ovela-sparkles').style.getPropertyValue('opacity'),
  }))";
  EXPECT_EQ(page.eval(decorations),
            boost::json::parse(R"({"shell":true,"chrome":true,"brand":"flex","polaroid":true,"sparkles":"0.85"})"));

  // The trailing `true` gives the evaluation a plain result whatever `showThread` returns. The
  // overlay loses its class only in a later pass of the theme, hence the wait for both the new
  // view and the class.
  page.eval("window.__codexStandin.showThread(), true");
  ASSERT_TRUE(page.wait_until("!!document.querySelector('.thread-view') && "
                              "!document.getElementById('tintorel-codex-skin-chrome').classList.contains('ovela-home-shell')"));
  // The brand's display and the polaroid's picture are cleared outside the home view, while the
  // sparkles keep their opacity in both.
  EXPECT_EQ(page.eval(decorations),
            boost::json::parse(R"({"shell":false,"chrome":false,"brand":"","polaroid":false,"sparkles":"0.85"})"));
  EXPECT_EQ(page.eval("document.querySelectorAll('.ovela-home').length"), 0);
}

// Puts one region at a time into the thread view and looks whether the theme marks it as home. The
// negative cases bound the signs: the game-source element does not count without the suggestions
// row, and a question much like the greeting does not count inside a user's message.
TEST_F(PageScriptsTest, HomeIsFoundByEachOfItsSigns) {
  struct {
    const char* region;  // the inner HTML of a [role="main"] region in the thread view
    const char* classes;
    bool home;
  } cases[] = {
      {R"(<div data-feature="game-source"></div><div class="home-suggestions-row"></div>)", "", true},
      {R"(<div data-feature="game-source"></div>)", "", false},
      {"<p>Projects</p>", "layout home-main-content", true},
      {"<p>Projects</p>", "layout [container-name:home]", true},
      {"<h2>What\u2019s on your mind today?</h2>", "", true},
      {"<h2>今天想做点什么？</h2>", "", true},
      {R"(<div data-message-author-role="user">What's on your mind?</div>)", "", false},
      {"<p>Settings</p>", "", false},
  };
  apply();
  page.eval("window.__codexStandin.showThread(), true");
  ASSERT_TRUE(page.wait_until("!!document.querySelector('.thread-view')"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region);
    // JSON strings are also JavaScript string literals, so the quotes in the markup, as in
    // `data-feature="game-source"`, need no further escaping when spliced into the script.
    const std::string region = boost::json::serialize(boost::json::value(c.region));
    const std::string classes = boost::json::serialize(boost::json::value(c.classes));
    // With the region, the style element goes: once it is back, a re-apply has seen the region.
    page.eval("(() => { document.querySelectorAll('.test-region').forEach((r) => r.remove());"
              "const region = document.createElement('div'); region.setAttribute('role', 'main');"
              "region.className = 'test-region ' + " + classes + "; region.innerHTML = " + region + ";"
              "document.querySelector('.thread-view').append(region);"
              "document.getElementById('tintorel-theme-style-codex').remove(); return true; })()");
    // An ASSERT, because without a finished re-apply a missing home class would prove nothing, and
    // the cases that expect false would pass unexamined.
    ASSERT_TRUE(page.wait_until("!!document.getElementById('tintorel-theme-style-codex')", 2s));
    EXPECT_EQ(page.eval("document.querySelector('.test-region').classList.contains('ovela-home')"), c.home);
  }
}

TEST_F(PageScriptsTest, ComesBackAfterReRendersAndRemovalsByHand) {
  apply();
  // Removed by hand: back through the observer, well before the 5 s interval.
  page.eval("document.getElementById('tintorel-theme-style-codex').remove(), true");
  EXPECT_TRUE(page.wait_until("!!document.getElementById('tintorel-theme-style-codex')", 1500ms));
  page.eval("document.querySelector('.ovela-polaroid').remove(), true");
  // The selector asks for the polaroid inside the overlay, so one put back elsewhere in the page
  // does not satisfy the wait.
  EXPECT_TRUE(page.wait_until("!!document.querySelector('#tintorel-codex-skin-chrome .ovela-polaroid')", 1500ms));

  // Stale overlays go, whether they carry the overlay's mark or its id; ours stays the
  // body's last child.
  page.eval(R"((() => { const marked = document.createElement('div'); marked.dataset.tintorelChrome = '1';
                        const named = document.createElement('div'); named.id = 'tintorel-codex-skin-chrome';
                        document.body.append(marked, named); return true; })())");
  // Three elements match at first, the theme's overlay and the two strays. The stray that carries
  // only the id was appended last, so the second condition also fails until the strays are
  // cleared.
  EXPECT_TRUE(page.wait_until("document.querySelectorAll('#tintorel-codex-skin-chrome, [data-tintorel-chrome]').length === 1 && "
                              "document.body.lastElementChild.dataset.tintorelChrome === '1'", 1500ms));

  // Codex rebuilds its main surface on navigation: the home mark moves to the new one.
  page.eval("window.__codexStandin.showThread(), true");
  page.eval("window.__codexStandin.showHome(), true");
  // Both marks are needed: one sits on the region with the main role, the other on the surrounding
  // shell, and both elements are looked up afresh.
  EXPECT_TRUE(page.wait_until("document.querySelector('[role=\"main\"]').classList.contains('ovela-home') && "
                              "document.querySelector('main').classList.contains('ovela-home-shell')", 1500ms));

  // Changes without a child-list change come back through the 5-second check: a class
  // taken off the root, a shell that moved.
  page.eval("document.documentElement.className = ''; document.querySelector('main').style.marginLeft = '40px'; true");
  // Six seconds leave one full period of the 5-second check and a second to spare. The overlay's
  // left is compared with the shell's rounded position after the 40px margin, so putting the class
  // back is not enough.
  EXPECT_TRUE(page.wait_until("document.documentElement.classList.contains('tintorel-codex-skin') && "
                              "document.getElementById('tintorel-codex-skin-chrome').style.left === "
                              "Math.round(document.querySelector('main').getBoundingClientRect().left) + 'px'", 6s));
}

// Guards against a theme that keeps triggering itself: a pass that writes to the page when nothing
// has changed could set off observers again and again.
TEST_F(PageScriptsTest, AnIdleThemedPageMakesNoChangesOfItsOwn) {
  apply();
  // Record every change outside the part the stand-in re-renders every 3 s.
  page.eval(R"((() => {
    window.__changes = [];
    new MutationObserver((records) => {
      for (const record of records) {
        if (!record.target.closest || !record.target.closest('aside')) {
          window.__changes.push(record.type + ' ' + (record.attributeName || '') + ' ' + record.target.nodeName);
        }
      }
    }).observe(document.documentElement, { subtree: true, childList: true, attributes: true, characterData: true });
    return true;
  })())");
  // The theme has had its chances once the stand-in re-rendered its thread list and,
  // after that, the 5-second check put back a root class taken off by hand.
  const std::string rendered_at = "document.querySelector('.thread-list').dataset.renderedAt";
  // Serialized, the old value is a quoted literal, so `!==` compares a string with a string.
  const std::string first_render = boost::json::serialize(page.eval(rendered_at));
  ASSERT_TRUE(page.wait_until(rendered_at + " !== " + first_render, 5s));
  page.eval("document.documentElement.classList.remove('tintorel-theme'), true");
  ASSERT_TRUE(page.wait_until("document.documentElement.classList.contains('tintorel-theme')", 6s));
  // Taking the class off is one record and putting it back is the other. Setting an attribute to
  // the value it already has is recorded as well, so the check's pass may write nothing else
  // outside the sidebar, not even unchanged values.
  EXPECT_EQ(page.eval("window.__changes"), boost::json::parse(R"(["attributes class HTML", "attributes class HTML"])"))
      << "only the class taken off and put back";
}

// The expected objects name only the members that matter to the case; other members of the report
// are not compared. The fourth and fifth cases separate the two sources of the answer: a missing
// style fails an installed theme, while the marks in the DOM alone are enough to pass without a
// host state.
TEST_F(PageScriptsTest, VerifyReportsWhatIsInThePage) {
  struct {
    const char* name;
    const char* setup;  // evaluated just before the verify script, in the same evaluation
    std::uint32_t expected_version;
    const char* result;  // members checked
  } cases[] = {
      {"nothing applied", "", 1,
       R"({"installed":false,"themeId":null,"version":null,"stylePresent":false,"classPresent":false,"pass":false})"},
      {"applied", "apply", 1,
       R"({"installed":true,"themeId":"dusk","version":1,"stylePresent":true,"classPresent":true,"pass":true,"warnings":[]})"},
      {"other version expected", "apply", 4, R"({"installed":true,"version":1,"pass":false})"},
      {"style removed", "apply;document.getElementById('tintorel-theme-style-codex').remove()", 1,
       R"({"installed":true,"stylePresent":false,"pass":false})"},
      {"marks without a host state",
       "document.documentElement.classList.add('tintorel-codex-skin');"
       "Object.assign(document.documentElement.dataset, {codexSkinTheme: 'dusk', tintorelThemeVersion: '1'});"
       "document.head.append(Object.assign(document.createElement('style'), {id: 'tintorel-theme-style-codex'}))",
       1, R"({"installed":true,"themeId":"dusk","version":1,"images":[],"profile":null,"pass":true})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an unthemed page, otherwise "nothing applied" and the case built from
    // marks alone would hold only by their place in the table.
    page.reload();
    std::string setup = c.setup;
    if (setup.starts_with("apply")) {
      apply();
      // What follows the word stays as script: "apply;document…remove()" leaves
      // ";document…remove()", whose leading semicolon is an empty statement, and plain "apply"
      // leaves nothing.
      setup = setup.substr(std::string("apply").size());
    }
    // One evaluation for setup and check keeps the theme's observer from running in between;
    // otherwise the removed style could be back before the verify script looks.
    const auto result = page.eval("(() => {" + setup + ";\nreturn " + verify_script(c.expected_version) + ";})()");
    const auto expected = boost::json::parse(c.result);
    for (const auto& [key, value] : expected.as_object()) {
      // `at` throws for a member the report lacks, so an absent member fails the test instead of
      // being passed over.
      EXPECT_EQ(result.at(key), value) << key << " in " << boost::json::serialize(result);
    }
  }
}

// The steps build on each other within one page: first it is whole, then it has no composer, then
// no shell either. A missing composer is reported but leaves the page compatible; a missing shell
// does not.
TEST_F(PageScriptsTest, ProbeFindsShellSidebarAndComposer) {
  const std::string probe(inject::page_scripts::probe());
  auto result = page.eval(probe);
  EXPECT_EQ(result.at("compatible"), true);
  EXPECT_EQ(result.at("composer"), true);
  EXPECT_EQ(result.at("missing"), boost::json::array());
  EXPECT_EQ(result.at("href"), page.eval("location.href"));
  EXPECT_EQ(result.at("readyState"), "complete");

  result = page.eval("(() => { document.querySelector('.composer-surface-chrome').remove(); return " + probe + "; })()");
  EXPECT_EQ(result.at("compatible"), true);
  EXPECT_EQ(result.at("composer"), false);

  result = page.eval("(() => { document.querySelector('main').remove(); return " + probe + "; })()");
  EXPECT_EQ(result.at("compatible"), false);
  // Only the required part is listed, with the selectors tried for it; the composer, still gone
  // from the step before, does not appear.
  EXPECT_EQ(result.at("missing"), boost::json::parse(R"([{"name":"shell","selectors":["main.main-surface","main"]}])"));
}

TEST_F(PageScriptsTest, RestoreLeavesNoTraceWithOrWithoutAHostState) {
  const std::string restore(inject::page_scripts::restore());
  EXPECT_EQ(page.eval(restore), true) << "nothing to restore";
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());

  apply();
  // Shows that the trace script does find an applied theme, without which the empty lists before
  // and after would prove nothing.
  EXPECT_NE(page.eval(testing::theme_traces_js), boost::json::array());
  EXPECT_EQ(page.eval(restore), true);
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());

  // A host state lost (as after a broken instance): removed by hand, all the same. A
  // re-apply the instance may have scheduled runs first: timers run in the order they
  // fall due, and it fell due within 120 ms of being set.
  apply();
  // The observer and interval are stopped before the state that holds them is deleted; left
  // running, they could put the theme back after the restore.
  page.eval("window.__TINTOREL__.hosts.codex.observer.disconnect(); clearInterval(window.__TINTOREL__.hosts.codex.interval);"
            "delete window.__TINTOREL__.hosts.codex; new Promise((resolve) => setTimeout(() => resolve(true), 120))");
  EXPECT_EQ(page.eval(restore), true);
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
}

// The owner is changed before the cleanup runs. Of the five data attributes an apply sets, the two
// that begin with codexSkin go, and the three shared ones stay because tintorelHost no longer says
// codex.
TEST_F(PageScriptsTest, CleanupKeepsHostMarksThatAnotherHostOwns) {
  apply();
  page.eval("document.documentElement.dataset.tintorelHost = 'other'; window.__TINTOREL__.hosts.codex.cleanup()");
  EXPECT_EQ(page.eval("Object.assign({}, document.documentElement.dataset)"),
            boost::json::parse(R"({"tintorelHost":"other","tintorelTheme":"dusk","tintorelThemeVersion":"1"})"));
}

// The early-inject wrapper runs in each new document, so these tests register it from
// a session of their own that ends with the test.
TEST_F(PageScriptsTest, OnlyTheNewestEarlyWrapperAppliesAfterAReload) {
  auto session = run_task(runtime, cdp::CdpSession::connect(target, 10s));
  ASSERT_TRUE(session) << session.error();
  // Both wrappers stay registered, so both run in the reloaded document, version 1 first; the
  // older one has to stand back for the newer.
  for (std::uint32_t version : {1u, 2u}) {
    const auto early = inject::render_early_inject(testing::dusk_theme(version), testing::dusk_payload(version));
    ASSERT_TRUE(run_task(runtime, (*session)->add_script_on_new_document(early)));
  }
  page.reload();
  EXPECT_TRUE(page.wait_until("window.__TINTOREL_EARLY_APPLIED__ === 'dusk@2'"));
  // Checks the host state and the style element as well as the wrapper's own marker, which alone
  // would not show that version 2 is what the page holds.
  EXPECT_EQ(page.eval("[window.__TINTOREL__.hosts.codex.version, "
                      "document.getElementById('tintorel-theme-style-codex').dataset.themeVersion]"),
            boost::json::parse(R"([2, "dusk@2"])"));
  run_task(runtime, (*session)->close());
}

TEST_F(PageScriptsTest, TheEarlyRunCallRunsThePayloadTheWrapperBroughtOnceAndReportsItsFailure) {
  auto session = run_task(runtime, cdp::CdpSession::connect(target, 10s));
  ASSERT_TRUE(session) << session.error();
  // The result is kept whole, not unwrapped, because a payload that threw comes back as an error
  // and not as a value.
  const auto early_run = [&](std::uint32_t version) {
    return run_task(runtime, (*session)->evaluate(inject::render_early_run(testing::dusk_theme(version))));
  };
  // The `true` also runs the script in the document already open, so no reload is needed. A failed
  // ASSERT in here leaves only the lambda; the test goes on.
  const auto register_now = [&](std::uint32_t version, const std::string& payload) {
    const auto early = inject::render_early_inject(testing::dusk_theme(version), payload);
    ASSERT_TRUE(run_task(runtime, (*session)->add_script_on_new_document(early, true)));
  };
  EXPECT_EQ(early_run(1), boost::json::value(false)) << "no wrapper ran here";

  // Codex's shell is there: the wrapper has run the payload by the time the call comes.
  register_now(1, "window.__payloadRuns = (window.__payloadRuns || 0) + 1");
  // True means the wrapper of this generation has run its payload. The run count of 1 checked
  // below shows that asking did not run it a second time.
  EXPECT_EQ(early_run(1), boost::json::value(true));
  EXPECT_EQ(early_run(2), boost::json::value(false)) << "another generation's wrapper";
  EXPECT_EQ(page.eval("[window.__payloadRuns, window.__TINTOREL_EARLY_APPLIED__]"), boost::json::parse(R"([1, "dusk@1"])"));

  register_now(2, "throw new Error('broken payload')");
  const auto failed = early_run(2);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("Error: broken payload"), std::string::npos) << failed.error();
  // The marker still names version 1, the last payload that succeeded, although the wrapper of
  // version 2 has run since.
  EXPECT_EQ(page.eval("window.__TINTOREL_EARLY_APPLIED__"), boost::json::value("dusk@1")) << "a failed payload is not marked applied";
  run_task(runtime, (*session)->close());
}

TEST_F(PageScriptsTest, EarlyWrapperGivesUpOnAPageWithoutCodexShellAfter15Seconds) {
  auto session = run_task(runtime, cdp::CdpSession::connect(target, 10s));
  ASSERT_TRUE(session) << session.error();
  const auto early = inject::render_early_inject(testing::dusk_theme(1), testing::dusk_payload(1));
  ASSERT_TRUE(run_task(runtime, (*session)->add_script_on_new_document(early)));
  // A document without Codex's shell (the stand-in's style sheet shown as text): the wrapper
  // waits for the shell to appear.
  page.eval("location.href = '/style.css', true");
  // All three conditions matter: the old document could still answer just after the navigation,
  // and the generation marker shows that the wrapper has started in the new one.
  ASSERT_TRUE(page.wait_until("location.pathname === '/style.css' && document.readyState === 'complete' && "
                              "window.__TINTOREL_EARLY_GENERATION__ === 'dusk@1'"));
  // The wrapper set its 15 s timer before this moment. Once that has passed, a timer set
  // then runs after the wrapper's: timers run in the order they fall due.
  const double wrapper_ran_by = page.eval("performance.now()").to_number<double>();
  // `due` is worked out before the zero-delay timer is set and handed over after it fires. With
  // the page clock at 800 ms when read above, polls answer false until it has passed 15800 ms.
  const std::string gave_up = "(() => { const due = performance.now() > " + std::to_string(wrapper_ran_by + 15000) +
                              "; return new Promise((resolve) => setTimeout(() => resolve(due))); })()";
  ASSERT_TRUE(page.wait_until(gave_up, 20s));
  // Codex's shell shows; an observer made now hears of it after the wrapper's older one.
  EXPECT_EQ(page.eval(R"(new Promise((resolve) => {
    new MutationObserver(() => resolve([!!document.getElementById('tintorel-theme-style-codex'),
                                        window.__TINTOREL_EARLY_APPLIED__ || null]))
        .observe(document.body, { childList: true });
    document.body.append(document.createElement('main'), document.createElement('aside'));
  }))"),
            boost::json::parse("[false, null]"));
  run_task(runtime, (*session)->close());
  page.eval("location.href = '/index.html', true");
  EXPECT_TRUE(page.wait_until("!!document.querySelector('main.main-surface')"));
}

}  // namespace
}  // namespace tintorel
