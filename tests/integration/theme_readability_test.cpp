#include "authoring/theme_folder.hpp"
#include "inject/theme_payload.hpp"
#include "package/theme_package.hpp"
#include "library/builtin_themes_dir.hpp"

#include "standin_page_test.hpp"
#include "temp_dir.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tintorel {
namespace {

// For every element of a kind that shows text: its text colour, the colour behind it and
// their contrast ratio as WCAG defines it. The colour behind is the element's own
// background colour composited over its ancestors' down to the first opaque one (the
// canvas is white when none is); pictures are left out, which the themes keep to faint
// textures under body text. An input's placeholder counts as text of its own.
constexpr const char* contrast_js = R"((() => {
  const kinds = {
    message: '[data-message-author-role] p, [data-message-author-role] code',
    sidebar: '.app-shell-left-panel a, .app-shell-left-panel button',
    composer: '.composer-surface-chrome textarea, .composer-surface-chrome button',
    header: 'main.main-surface > header span, main.main-surface > header button',
    home: '[role="main"] h1, [role="main"] .home-suggestion',
  };
  const parse = (text) => {
    const [r, g, b, a = 1] = text.match(/[\d.]+/g).map(Number);
    return { r, g, b, a };
  };
  const over = (top, below) => {
    const blend = (c) => top[c] * top.a + below[c] * (1 - top.a);
    return { r: blend('r'), g: blend('g'), b: blend('b'), a: 1 };
  };
  const behind = (element) => {
    const layers = [];
    for (let node = element; node; node = node.parentElement) {
      const color = parse(getComputedStyle(node).backgroundColor);
      if (color.a > 0) layers.push(color);
      if (color.a >= 1) break;
    }
    return layers.reduceRight((below, layer) => over(layer, below), { r: 255, g: 255, b: 255, a: 1 });
  };
  const luminance = ({ r, g, b }) => {
    const linear = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const ratio = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  const rgb = ({ r, g, b }) => `rgb(${Math.round(r)}, ${Math.round(g)}, ${Math.round(b)})`;
  const found = [];
  for (const [kind, selector] of Object.entries(kinds)) {
    for (const element of document.querySelectorAll(selector)) {
      const background = behind(element);
      const texts = [[element.textContent.trim() || element.tagName.toLowerCase(), getComputedStyle(element).color]];
      if (element.placeholder) texts.push([element.placeholder, getComputedStyle(element, '::placeholder').color]);
      for (const [text, color] of texts) {
        const ink = over(parse(color), background);
        found.push({ kind, text, color: rgb(ink), background: rgb(background), ratio: ratio(ink, background) });
      }
    }
  }
  return found;
})())";

// Where the theme's overlay covers Codex's main surface: for every part of the overlay
// that shows (brand, polaroid, signature, ribbon, each sparkle), each box of visible
// text, button or input of the main surface it intersects, as "<part> over <what>".
// Also what was looked at, so that an empty list means something.
constexpr const char* overlap_js = R"((() => {
  const shown = (element) => element.checkVisibility({ opacityProperty: true, visibilityProperty: true });
  const main = document.querySelector('main.main-surface');
  const content = [];
  const range = document.createRange();
  const walker = document.createTreeWalker(main, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.nodeValue.trim() || !shown(node.parentElement)) continue;
    range.selectNodeContents(node);
    for (const rect of range.getClientRects()) content.push({ what: JSON.stringify(node.nodeValue.trim()), rect });
  }
  for (const control of main.querySelectorAll('button, input, textarea')) {
    if (shown(control)) content.push({ what: control.tagName.toLowerCase(), rect: control.getBoundingClientRect() });
  }
  const overlaps = [];
  const shownParts = [];
  const selector = '.ovela-brand, .ovela-polaroid, .ovela-signature, .ovela-ribbon, .ovela-sparkles > i';
  for (const part of document.querySelectorAll('#tintorel-codex-skin-chrome :is(' + selector + ')')) {
    const box = part.getBoundingClientRect();
    if (!shown(part) || box.width === 0 || box.height === 0) continue;
    const name = part.className || 'sparkle';
    shownParts.push(name);
    for (const { what, rect } of content) {
      if (rect.width > 0 && rect.height > 0 && box.left < rect.right && rect.left < box.right &&
          box.top < rect.bottom && rect.top < box.bottom) {
        overlaps.push(name + ' over ' + what);
      }
    }
  }
  return { overlaps, shownParts, looked: content.map((entry) => entry.what) };
})())";

struct Size {
  int width;
  int height;
};

class ThemeReadabilityTest : public testing::StandinPageTest {
 protected:
  void apply(const std::string& theme) {
    const auto package = package::load_theme_package(package_path(theme));
    ASSERT_TRUE(package) << package.error();
    const auto rendered = inject::render_theme(*package);
    ASSERT_TRUE(rendered) << rendered.error();
    ASSERT_EQ(page.eval(testing::one_script(rendered->payload)).at("installed"), true);
  }

  // A built-in theme's package, or the sample catalog's theme folder packed.
  std::filesystem::path package_path(const std::string& theme) {
    const auto builtin = *app::builtin_themes_dir() / (theme + ".tintorel");
    if (std::filesystem::exists(builtin)) return builtin;
    const auto packed = authoring::pack_theme_folder(std::filesystem::path(TINTOREL_SOURCE_DIR) / "catalog/themes" / theme);
    EXPECT_TRUE(packed) << packed.error();
    const auto path = scratch / (theme + ".tintorel");
    testing::write_file(path, packed ? *packed : "");
    return path;
  }

  void expect_readable(const std::vector<std::string>& expected_kinds) {
    const auto texts = page.eval(contrast_js);
    std::set<std::string> kinds;
    for (const auto& text : texts.as_array()) {
      const auto& entry = text.as_object();
      kinds.insert(std::string(entry.at("kind").as_string()));
      EXPECT_GE(entry.at("ratio").to_number<double>(), 4.5) << boost::json::serialize(entry);
    }
    EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.end()), expected_kinds);
  }

  testing::TempDir scratch;
};

// Every built-in and sample theme: body text reads at WCAG AA (4.5:1) on both of Codex's
// views, the home view in both of its layouts, in a roomy and a narrow window; and on
// the home view the theme's overlay covers none of Codex's text, buttons and inputs.
TEST_F(ThemeReadabilityTest, EveryThemeReadsAtAaAndItsOverlayCoversNoContent) {
  const char* themes[] = {"midnight-ink", "mint-morning", "paper-lantern", "phosphor", "sakura-dusk"};
  const Size sizes[] = {{1280, 800}, {900, 640}};
  const char* layouts[] = {"center", "side"};
  constexpr const char* home_shown = "!!document.querySelector('main.main-surface.ovela-home-shell')";
  constexpr const char* thread_shown = "!!document.querySelector('[data-message-author-role]')";
  const std::vector<std::string> home_kinds{"composer", "header", "home", "sidebar"};
  const std::vector<std::string> thread_kinds{"composer", "header", "message", "sidebar"};
  for (const char* theme : themes) {
    for (const Size size : sizes) {
      const std::string window = std::to_string(size.width) + "x" + std::to_string(size.height);
      page.resize(size.width, size.height);
      page.reload();
      apply(theme);
      for (const char* layout : layouts) {
        SCOPED_TRACE(std::string(theme) + " on the home view, " + layout + " layout, " + window);
        // The placement's mark goes, and the pass after the page's change places the
        // overlay again.
        page.eval("document.querySelector('.ovela-brand').removeAttribute('data-tintorel-placement'), "
                  "window.__codexStandin.showHome(), window.__codexStandin.setLayout('" + std::string(layout) + "'), true");
        ASSERT_TRUE(page.wait_until(home_shown));
        ASSERT_TRUE(page.wait_until("document.querySelector('.ovela-brand').hasAttribute('data-tintorel-placement')"));
        expect_readable(home_kinds);
        const auto overlap = page.eval(overlap_js).as_object();
        EXPECT_EQ(overlap.at("overlaps"), boost::json::array()) << boost::json::serialize(overlap);
        const auto& looked = overlap.at("looked").as_array();
        EXPECT_NE(std::find(looked.begin(), looked.end(), boost::json::value("\"Let's build\"")), looked.end());
        EXPECT_NE(std::find(looked.begin(), looked.end(), boost::json::value("\"Find and fix a bug\"")), looked.end());
        // In the roomy window the brand always finds a place.
        if (size.width == 1280) {
          const auto& shown = overlap.at("shownParts").as_array();
          EXPECT_NE(std::find(shown.begin(), shown.end(), boost::json::value("ovela-brand")), shown.end());
        }
      }
      SCOPED_TRACE(std::string(theme) + " on the thread view, " + window);
      page.eval("window.__codexStandin.showThread(), true");
      ASSERT_TRUE(page.wait_until(thread_shown));
      expect_readable(thread_kinds);
    }
  }
}

}  // namespace
}  // namespace tintorel
