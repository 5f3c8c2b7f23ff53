/*
 * Runs the built program's lint command on theme folders and packages written to a temporary home,
 * and compares what it prints and its exit code. Most tests write a manifest, style sheets and
 * pictures, run lint, and pick the warning lines out of the output to compare them in full and in
 * order. Since the expected texts carry line numbers, sizes and counts, a change to a sheet or
 * picture here usually means a change to the expectations too. Warnings alone leave the exit code
 * at 0, errors give 1 and wrong usage 2.
 */
#include "png_picture.hpp"
#include "tintorel_binary.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  // A final newline adds no empty line, while empty lines in between are kept: "a\n\nb\n" gives
  // "a", "" and "b". Without a final newline end is npos; the count passed to substr is then far
  // too large, which substr cuts to the rest of the text, and start moves to the end to stop the
  // loop.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

std::vector<std::string> warnings_of(const std::string& text) {
  std::vector<std::string> warnings;
  for (const std::string& line : lines_of(text)) {
    // The colons on both sides keep out the notes, the errors and the closing count, such as "17
    // warnings".
    if (line.find(": warning: ") != std::string::npos) warnings.push_back(line);
  }
  return warnings;
}

// Has two keys that lint does not know, colour at the top level and brandTittle inside copy. Each
// costs a warning in the tests that use this manifest as a folder.
constexpr const char* manifest =
    R"({"id":"busy","name":"Busy","version":1,"colour":"#fff","copy":{"brandTittle":"x"},)"
    R"("swatches":{"accent":"#7C9CFF","surface":"#141A2B","ink":"#E3E9FF"}})";

// Each line of this sheet shows one thing lint looks for; the line numbers are the
// test's expectations.
constexpr const char* busy_css =
    ".tintorel-codex-skin body { color: #102030; }\n"               // 1 matches at home and in a thread
    ".no-such-thing { color: blue; }\n"                             // 2 matches nothing
    "main.main-surface:hover::after { content: \"\"; }\n"          // 3 a state and a pseudo-element
    ".thread-view .message { colour: red; }\n"                      // 4 thread view only; a dropped declaration
    ".home h1 { color: green; }\n"                                  // 5 home view only
    "a::-moz-selection { color: red; }\n"                           // 6 a selector the engine drops
    ".ovela-brand { display: flex; }\n"                             // 7
    ".ovela-polaroid { width: 100px; height: 80px; background-image: var(--tintorel-image-hero); }\n"  // 8
    "@media (min-width: 10px) { .app-shell .missing-in-media { color: red; } }\n";  // 9 inside a group

class LintCliTest : public ::testing::Test {
 protected:
  ProcessResult lint(const std::filesystem::path& path) const { return tintorel.run({"lint", path.string()}); }

  // Must stay above the program runner, which is built from it and is destroyed first.
  TempDir home;
  TintorelBinary tintorel{home};
};

TEST_F(LintCliTest, AFolderGetsOneLinePerFindingWithItsFileAndLine) {
  const auto folder = home / "busy";
  write_file(folder / "theme.json", manifest);
  write_file(folder / "codex.css", busy_css);
  std::string workbuddy = "main {\n";
  // Ten declarations with !important, --x0 to --x9. With the two plain ones added below that makes
  // 10 of 12, which is over half and so earns the warning.
  for (int i = 0; i < 10; ++i) workbuddy += "  --x" + std::to_string(i) + ": 1 !important;\n";
  workbuddy += "  color: red;\n  margin: 0;\n}\n";
  write_file(folder / "workbuddy.css", workbuddy);
  // The sheet shows this picture in a box of 100×80. Lint allows twice that for high-density
  // screens, so 200×160 would do and 800×600 is reported.
  write_file(folder / "images/hero.png", png_picture(800, 600));
  write_file(folder / "images/unused.png", png_picture(10, 10));

  const auto result = lint(folder);
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_THAT(
      warnings_of(result.out),
      ElementsAreArray({
          "theme.json: warning: `copy.brandTittle` is not a key theme.json knows; the package leaves it out",
          "theme.json: warning: `colour` is not a key theme.json knows; the package leaves it out",
          "codex.css: warning: no rule styles the overlay's .ovela-signature: it shows on the home view as plain "
          "text or an empty box",
          "codex.css: warning: no rule styles the overlay's .ovela-sparkles: it shows on the home view as plain "
          "text or an empty box",
          "codex.css: warning: no rule styles the overlay's .ovela-ribbon: it shows on the home view as plain "
          "text or an empty box",
          // Left in the overlay's flow, the brand and the signature lie over Codex's header.
          "codex.css: warning: the overlay's brand (.ovela-brand) would cover Codex's text, buttons or inputs on "
          "the home view in its center layout; there it is shrunk to fit free space",
          "codex.css: warning: the overlay's signature (.ovela-signature) would cover Codex's text, buttons or "
          "inputs on the home view in its center layout; there it is shrunk to fit free space",
          "codex.css: warning: the overlay's brand (.ovela-brand) would cover Codex's text, buttons or inputs on "
          "the home view in its side layout; there it is shrunk to fit free space",
          "codex.css: warning: the overlay's polaroid (.ovela-polaroid) would cover Codex's text, buttons or "
          "inputs on the home view in its side layout; there it is moved to free space",
          "codex.css: warning: the overlay's signature (.ovela-signature) would cover Codex's text, buttons or "
          "inputs on the home view in its side layout; there it is shrunk to fit free space",
          "codex.css:2: warning: `.no-such-thing` matches nothing in the Codex page (home or thread view)",
          "codex.css:4: warning: the engine drops `colour: red`: not a property it knows or not a value it takes",
          "codex.css:6: warning: the engine drops the rule `a::-moz-selection`: it does not understand the selector",
          "codex.css:9: warning: `.app-shell .missing-in-media` matches nothing in the Codex page (home or thread "
          "view)",
          "images/hero.png: warning: the picture is 800×600 but shown at most 100×80; at 200×160 it looks the same "
          "on a high-density screen and the package is smaller",
          "images/unused.png: warning: the picture is shown nowhere in the Codex page (home or thread view)",
          "workbuddy.css: warning: 10 of 12 declarations use !important: more than half; a more specific selector "
          "wins without it and leaves the sheet easier to change",
      }))
      << result.out;
  EXPECT_THAT(result.out, HasSubstr("codex.css: note: 0 of 10 declarations use !important\n"));
  // The leading newline makes the count a line of its own; without it "117 warnings" would pass as
  // well.
  EXPECT_TRUE(result.out.ends_with("\n17 warnings\n")) << result.out;
}

TEST_F(LintCliTest, APackageIsNamedByItsPlacesAndAWellStyledThemeGetsNoOtherWarning) {
  const auto folder = home / "tidy";
  write_file(folder / "theme.json",
             R"({"id":"tidy","name":"Tidy","version":1,"swatches":{"accent":"#111","surface":"#222","ink":"#333"}})");
  // Gives every part of the overlay a rule, so none is reported as unstyled, and places them all
  // with the last one. Only .ovela-gone, on the third line, has nothing to match. The 12
  // declarations, one of them with !important, are the numbers in the note checked below.
  write_file(folder / "codex.css",
             ".tintorel-codex-skin .app-shell { background: #222 !important; }\n"
             "#tintorel-codex-skin-chrome .ovela-brand, .ovela-signature, .ovela-sparkles i { color: #eee; }\n"
             ".ovela-gone { color: red; }\n"
             ".ovela-sparkles, .ovela-ribbon { opacity: 0.8; }\n"
             ".ovela-polaroid { width: 120px; height: 90px; background-image: var(--tintorel-image-hero); }\n"
             ".ovela-home-shell .ovela-ribbon::before { content: var(--ovela-tagline); }\n"
             ".thread-view .message:focus-within { outline: 1px solid; }\n"
             // The overlay's parts placed clear of Codex's content in both home layouts.
             "#tintorel-codex-skin-chrome > * { position: absolute; left: 24px; top: 60%; }\n");
  // Shown at 120×90, so up to 240×180 is of use. At 200×150 the picture stays below that and gets
  // no warning.
  write_file(folder / "images/hero.png", png_picture(200, 150));
  const auto package = home / "tidy.tintorel";
  // Packs the same folder into one file. Findings then name the place inside the package,
  // targets.codex.css, where a folder's would name codex.css.
  const auto packed = tintorel.run({"pack", folder.string(), "-o", package.string()});
  ASSERT_EQ(packed.exit_code, 0) << packed.err;

  const auto result = lint(package);
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_THAT(warnings_of(result.out),
              ElementsAreArray({"targets.codex.css:3: warning: `.ovela-gone` matches nothing in the Codex page (home "
                                "or thread view)"}))
      << result.out;
  EXPECT_THAT(result.out, HasSubstr("targets.codex.css: note: 1 of 12 declarations use !important\n"));
  EXPECT_TRUE(result.out.ends_with("\n1 warning\n")) << result.out;
}

TEST_F(LintCliTest, OverlayPartsThatWouldCoverCodexsContentAreNamedWithTheLayoutAndWhatBecomesOfThem) {
  const auto folder = home / "crowded";
  write_file(folder / "theme.json",
             R"({"id":"crowded","name":"Crowded","version":1,"swatches":{"accent":"#111","surface":"#222","ink":"#333"}})");
  // The first rule places every part. The two that follow add a class to the selector, so they are
  // more specific and override its left and top for the brand and the polaroid.
  write_file(folder / "codex.css",
             "#tintorel-codex-skin-chrome > * { position: absolute; left: 24px; top: 60%; }\n"
             // A band across the middle that may not move: over the centred heading it has
             // nowhere to go; the side layout leaves the middle free.
             "#tintorel-codex-skin-chrome > .ovela-brand { left: 0; right: 0; top: 40%; height: 30%; "
             "--ovela-places: stay; }\n"
             // In the top-right corner: free in the centre layout, over the suggestions in the side one.
             "#tintorel-codex-skin-chrome > .ovela-polaroid { left: auto; right: 16px; top: 100px; width: 200px; "
             "height: 120px; --ovela-places: top-right; }\n");
  const auto result = lint(folder);
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  std::vector<std::string> covering;
  for (const std::string& warning : warnings_of(result.out)) {
    // Keeps only the warnings about covering; whatever else lint has to say about this sheet is
    // not the subject here.
    if (warning.find("would cover") != std::string::npos) covering.push_back(warning);
  }
  // Each part is expected in one layout only. As the list is exact, it also shows that the brand
  // is not reported in the side layout, nor the polaroid in the center one.
  EXPECT_THAT(covering,
              ElementsAreArray({
                  "codex.css: warning: the overlay's brand (.ovela-brand) would cover Codex's text, buttons or inputs "
                  "on the home view in its center layout; there it is hidden: no free space takes it",
                  "codex.css: warning: the overlay's polaroid (.ovela-polaroid) would cover Codex's text, buttons or "
                  "inputs on the home view in its side layout; there it is moved to free space",
              }))
      << result.out;
}

TEST_F(LintCliTest, ErrorsExitWithOneAndBadUsageWithTwo) {
  const auto folder = home / "broken";
  write_file(folder / "theme.json", manifest);
  // The network address stands on the second line of the sheet, which is where the :2 in the
  // expected error comes from.
  write_file(folder / "codex.css", "a { color: red; }\nb { background: url(https://x.test/a.png); }\n");
  const auto refused = lint(folder);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_THAT(refused.out, HasSubstr("codex.css:2: error: the style sheet loads something from the network"));
  // The manifest's unknown keys are worth two warnings in the first test, yet the closing line
  // expected here counts the error alone.
  EXPECT_TRUE(refused.out.ends_with("\n1 error\n")) << refused.out;

  write_file(home / "bad.tintorel", R"({"format":"tintorel","schemaVersion":2})");
  const auto bad_package = lint(home / "bad.tintorel");
  EXPECT_EQ(bad_package.exit_code, 1);
  EXPECT_THAT(bad_package.out, HasSubstr("error: "));

  // Replaces the sheet that was refused, so that the only thing left to go wrong is the start of
  // the browser.
  write_file(folder / "codex.css", "a { color: red; }\n");
  // Points the variable at a path in the temporary home where no file was written. The error is
  // expected to repeat that path.
  const auto no_browser = tintorel.run({"lint", folder.string()}, {{"TINTOREL_CHROMIUM", (home / "none").string()}});
  EXPECT_EQ(no_browser.exit_code, 1);
  EXPECT_THAT(no_browser.out, HasSubstr("error: cannot start " + (home / "none").string()));

  // Too few arguments, too many, and an option that lint does not know. The usage text goes to the
  // error stream, while findings and errors about a theme are read from standard output.
  for (const std::vector<std::string>& words : {std::vector<std::string>{"lint"}, {"lint", "a", "b"}, {"lint", "--x"}}) {
    const auto usage = tintorel.run(words);
    EXPECT_EQ(usage.exit_code, 2);
    EXPECT_THAT(usage.err, HasSubstr("usage: tintorel lint PACKAGE|FOLDER"));
  }
}

}  // namespace
}  // namespace tintorel::testing
