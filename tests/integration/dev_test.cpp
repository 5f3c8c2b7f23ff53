#include "cdp/target_list.hpp"

#include "child_process.hpp"
#include "codex_standin.hpp"
#include "eventually.hpp"
#include "run_task.hpp"
#include "theme_fixture.hpp"
#include "tintorel_binary.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

namespace tintorel {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::PageProbe;
using testing::run_task;
namespace fs = std::filesystem;

// The selector needs the skin class on an ancestor of `body`, so the outline shows the stylesheet
// and the class working together.
std::string outline_css(const std::string& colour) {
  return ".tintorel-codex-skin body { outline: 3px solid " + colour + "; }\n";
}

// Computed colours are written as "rgb(1, 2, 3)", with a space after each comma, so `colour` has
// to be spelled that way to compare equal.
std::string outline_is(const std::string& colour) {
  return "getComputedStyle(document.body).outlineColor === '" + colour + "'";
}

// The bytes behind an image's custom property on the page's root (an object URL).
constexpr const char* hero_bytes = R"js((() => {
  const value = document.documentElement.style.getPropertyValue('--tintorel-image-hero');
  const url = /url\("(.*)"\)/.exec(value)[1];
  const request = new XMLHttpRequest();
  request.open('GET', url, false);
  request.send();
  return request.responseText.length;
})())js";

// A PNG's signature and header chunk name, then `padding`: what packing checks.
std::string picture(std::size_t padding) {
  // The length is given because the literal holds zero bytes and would otherwise end at the first
  // one: 8 signature bytes, 4 length bytes and 4 letters make 16.
  return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(padding, 'x');
}

// `tintorel dev` on a theme folder, showing it in the two pages of a stand-in.
class DevTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_file(folder / "theme.json",
                        R"({"id":"harbour","name":"Harbour","version":2,)"
                        R"("swatches":{"accent":"#0A84FF","surface":"#0B1320","ink":"#E6EEF8"}})");
    testing::write_file(folder / "codex.css", outline_css("rgb(1, 2, 3)"));
    testing::write_file(folder / "images/hero.png", picture(0));
    auto listed = run_task(runtime, cdp::list_codex_targets(standin.port(), 10s));
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // pages or its program.
    ASSERT_TRUE(listed) << listed.error();
    for (const auto& target : *listed) pages.push_back(std::make_unique<PageProbe>(runtime, target));

    // The log lies beside the theme folder, not inside it, so writing output changes nothing in
    // the folder being watched.
    dev = std::make_unique<testing::ChildProcess>(
        std::vector<std::string>{TINTOREL_BINARY, "dev", folder.string(), "--port", std::to_string(standin.port())},
        home / "dev.log");
    ASSERT_TRUE(output_shows("Ctrl-C takes it out")) << output();
  }

  std::string output() const { return testing::read_file(home / "dev.log"); }

  // Whether the program's output shows `text` within 30 s.
  bool output_shows(const std::string& text) const {
    // The whole log is searched again at each poll, so text printed earlier in the run matches
    // too; a test has to look for words that its own step brings about.
    return testing::eventually([&] { return output().find(text) != std::string::npos; }, 30s);
  }

  bool every_page_shows(const std::string& expression) {
    bool all = true;
    // The wait stands before `&& all`, so the remaining pages are still checked after one has
    // failed.
    for (auto& page : pages) all = page->wait_until(expression) && all;
    return all;
  }

  testing::CodexStandin standin{2};
  Runtime runtime;
  testing::TempDir home;
  fs::path folder = home / "harbour";
  std::vector<std::unique_ptr<PageProbe>> pages;
  std::unique_ptr<testing::ChildProcess> dev;
};

TEST_F(DevTest, SavesInPlaceAndByRenameShowTheNewStyleInEveryPage) {
  ASSERT_TRUE(every_page_shows(outline_is("rgb(1, 2, 3)")));

  // The temporary stream closes at the end of this statement, which flushes the new text into the
  // same file.
  std::ofstream(folder / "codex.css", std::ios::trunc) << outline_css("rgb(4, 5, 6)");
  EXPECT_TRUE(every_page_shows(outline_is("rgb(4, 5, 6)"))) << output();
  EXPECT_TRUE(output_shows("codex.css changed, reloaded in ")) << output();
  EXPECT_THAT(output(), HasSubstr(" ms: 2 pages themed\n"));

  // As editors save: a new file renamed over the old one.
  testing::write_file(folder / ".codex.css.swp", outline_css("rgb(7, 8, 9)"));
  fs::rename(folder / ".codex.css.swp", folder / "codex.css");
  EXPECT_TRUE(every_page_shows(outline_is("rgb(7, 8, 9)"))) << output();
}

TEST_F(DevTest, ASaveThatDoesNotPackIsToldAndTheLastGoodThemeStays) {
  // The import sits on the second line, which is where the expected "codex.css:2" comes from.
  testing::write_file(folder / "codex.css", "body { color: red; }\n@import url(https://example.org/a.css);\n");
  ASSERT_TRUE(output_shows("codex.css changed: codex.css:2: ")) << output();
  EXPECT_THAT(output(), HasSubstr("(the last good theme stays)"));
  // Evaluated once without waiting: the old outline has to be there at the moment the error has
  // been told.
  for (auto& page : pages) EXPECT_EQ(page->eval(outline_is("rgb(1, 2, 3)")), true);

  testing::write_file(folder / "theme.json", "{\"id\":");
  ASSERT_TRUE(output_shows("theme.json changed: theme.json:1:")) << output();

  // Mended, it shows again.
  testing::write_file(folder / "theme.json",
                      R"({"id":"harbour","name":"Harbour","version":2,)"
                      R"("swatches":{"accent":"#0A84FF","surface":"#0B1320","ink":"#E6EEF8"}})");
  // The import is still in codex.css until this write, so the theme packs again only after both
  // files are mended. The new colour tells a real reload from the old theme that stayed.
  testing::write_file(folder / "codex.css", outline_css("rgb(4, 5, 6)"));
  EXPECT_TRUE(every_page_shows(outline_is("rgb(4, 5, 6)"))) << output();
}

TEST_F(DevTest, PicturesChangedOrAddedReachThePage) {
  // `hero_bytes` is a complete expression, so a comparison can be appended to it. picture(0) gives
  // 16 and picture(100) gives 116, which tells the new image from the old one.
  ASSERT_TRUE(every_page_shows(std::string(hero_bytes) + " === 16"));
  testing::write_file(folder / "images/hero.png", picture(100));
  testing::write_file(folder / "images/badge.png", picture(0));
  EXPECT_TRUE(every_page_shows(std::string(hero_bytes) + " === 116")) << output();
  // An unset custom property reads as an empty string, so anything else means the added picture
  // has arrived.
  EXPECT_TRUE(every_page_shows("document.documentElement.style.getPropertyValue('--tintorel-image-badge') !== ''"));
}

TEST_F(DevTest, AnInterruptTakesTheThemeOut) {
  ASSERT_TRUE(every_page_shows(outline_is("rgb(1, 2, 3)")));
  ::kill(dev->pid(), SIGINT);
  ASSERT_TRUE(testing::eventually([&] { return !dev->running(); }, 30s)) << output();
  // The process has already ended by itself here, so this status belongs to the run that the
  // interrupt finished.
  EXPECT_EQ(dev->stop(), 0) << output();
  for (auto& page : pages) {
    EXPECT_EQ(page->eval(testing::theme_traces_js), boost::json::array());
    // A script registered for new documents would run again on a reload and put traces back, which
    // a look at the current document alone cannot show.
    page->reload();
    EXPECT_EQ(page->eval(testing::theme_traces_js), boost::json::array()) << "no early script is left";
  }
}

TEST(DevCommandLine, RefusesBadUsageAndAFolderThatDoesNotPack) {
  testing::TempDir home;
  testing::TintorelBinary tintorel(home);
  // In turn: no folder, two folders, a port that is not a number, and an unknown option. Bad usage
  // exits with 2, a folder that cannot be used with 1.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"dev"}, {"dev", "a", "b"}, {"dev", "a", "--port", "x"}, {"dev", "a", "--once"}}) {
    EXPECT_EQ(tintorel.run(words).exit_code, 2) << words.back();
  }
  const auto missing = tintorel.run({"dev", (home / "missing").string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_THAT(missing.err, HasSubstr("cannot watch " + (home / "missing").string()));

  testing::write_file(home / "broken/codex.css", "body {}\n");
  // The folder has a stylesheet but no theme.json, and the error must name that file rather than
  // the port.
  const auto broken = tintorel.run({"dev", (home / "broken").string(), "--port", "1"});
  EXPECT_EQ(broken.exit_code, 1);
  EXPECT_THAT(broken.err, HasSubstr("theme.json"));
}

}  // namespace
}  // namespace tintorel
