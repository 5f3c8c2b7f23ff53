#include "inject/theme_payload.hpp"
#include "package/theme_package.hpp"
#include "library/builtin_themes_dir.hpp"

#include "standin_page_test.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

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

struct ReadabilityCase {
  const char* theme;
  const char* view;
  const char* show;       // switches the stand-in to the view
  const char* shown;      // true once the view is there and the theme has been over it
  std::vector<std::string> kinds;  // the kinds of text the view must have
};

class ThemeReadabilityTest : public testing::StandinPageTest {
 protected:
  void apply(const std::string& theme) {
    const auto package = package::load_theme_package(*app::builtin_themes_dir() / (theme + ".tintorel"));
    ASSERT_TRUE(package) << package.error();
    const auto rendered = inject::render_theme(*package);
    ASSERT_TRUE(rendered) << rendered.error();
    ASSERT_EQ(page.eval(testing::one_script(rendered->payload)).at("installed"), true);
  }
};

// Body text of every built-in theme reads at WCAG AA (4.5:1) on both of Codex's views.
TEST_F(ThemeReadabilityTest, BodyTextOfEveryBuiltInThemeMeetsAaContrast) {
  constexpr const char* home = "window.__codexStandin.showHome()";
  constexpr const char* home_shown = "!!document.querySelector('main.main-surface.ovela-home-shell')";
  constexpr const char* thread = "window.__codexStandin.showThread()";
  constexpr const char* thread_shown = "!!document.querySelector('[data-message-author-role]')";
  const std::vector<std::string> home_kinds{"composer", "header", "sidebar"};
  const std::vector<std::string> thread_kinds{"composer", "header", "message", "sidebar"};
  const ReadabilityCase cases[] = {
      {"midnight-ink", "home", home, home_shown, home_kinds},
      {"midnight-ink", "thread", thread, thread_shown, thread_kinds},
      {"mint-morning", "home", home, home_shown, home_kinds},
      {"mint-morning", "thread", thread, thread_shown, thread_kinds},
      {"paper-lantern", "home", home, home_shown, home_kinds},
      {"paper-lantern", "thread", thread, thread_shown, thread_kinds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.theme) + " on the " + c.view + " view");
    page.reload();
    apply(c.theme);
    page.eval(c.show);
    ASSERT_TRUE(page.wait_until(c.shown));

    const auto texts = page.eval(contrast_js);
    std::set<std::string> kinds;
    for (const auto& text : texts.as_array()) {
      const auto& entry = text.as_object();
      kinds.insert(std::string(entry.at("kind").as_string()));
      EXPECT_GE(entry.at("ratio").to_number<double>(), 4.5) << boost::json::serialize(entry);
    }
    EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.end()), c.kinds);
  }
}

}  // namespace
}  // namespace tintorel
