#include "standin_page_test.hpp"
#include "theme_fixture.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <string>

namespace tintorel {
namespace {

using namespace std::chrono_literals;

// A style sheet of the test's own for the overlay: every part a pixel in the overlay's
// bottom-left corner, out of the way, except the brand, a 200 × 40 box at (LEFT, TOP)
// of the overlay styled with EXTRA.
std::string brand_css(const std::string& left, const std::string& top, const std::string& extra) {
  return "#tintorel-codex-skin-chrome > * { position: absolute; left: 0; bottom: 0; width: 1px; height: 1px; "
         "overflow: hidden; }\n"
         "#tintorel-codex-skin-chrome > .ovela-brand { left: " + left + "; top: " + top +
         "; bottom: auto; width: 200px; height: 40px; " + extra + " }";
}

// The brand part: the placement's word for it, its box, whether it shows and whether it
// lies inside the overlay; and every box of text, button or input of the main surface
// it intersects.
constexpr const char* brand_js = R"((() => {
  const brand = document.querySelector('#tintorel-codex-skin-chrome .ovela-brand');
  const box = brand.getBoundingClientRect();
  const frame = document.getElementById('tintorel-codex-skin-chrome').getBoundingClientRect();
  const covered = [];
  const main = document.querySelector('main.main-surface');
  const range = document.createRange();
  const walker = document.createTreeWalker(main, NodeFilter.SHOW_TEXT);
  const check = (what, rect) => {
    if (rect.width > 0 && box.left < rect.right && rect.left < box.right && box.top < rect.bottom && rect.top < box.bottom) {
      covered.push(what);
    }
  };
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.nodeValue.trim()) continue;
    range.selectNodeContents(node);
    for (const rect of range.getClientRects()) check(node.nodeValue.trim(), rect);
  }
  for (const control of main.querySelectorAll('button, input, textarea')) check(control.tagName, control.getBoundingClientRect());
  return {
    placement: brand.getAttribute('data-tintorel-placement'),
    shown: getComputedStyle(brand).visibility === 'visible',
    inside: box.left >= frame.left && box.right <= frame.right && box.top >= frame.top && box.bottom <= frame.bottom,
    centre: [(box.left + box.right) / 2 - frame.left, (box.top + box.bottom) / 2 - frame.top],
    frame: [frame.width, frame.height],
    width: box.width,
    covered,
  };
})())";

// The overlay placed in free space, in the stand-in's Codex-shaped page with a theme
// applied and a style sheet of the test's own for the overlay.
class OverlayPlacementTest : public testing::StandinPageTest {
 protected:
  void SetUp() override {
    page.resize(1280, 800);
    StandinPageTest::SetUp();
    ASSERT_EQ(page.eval(testing::dusk_payload()).at("installed"), true);
  }

  // Shows the home view in `layout` with the brand styled by `css`, and waits for the
  // pass after that change.
  boost::json::object show(const std::string& layout, const std::string& css) {
    page.eval("(() => { let style = document.getElementById('test-overlay');"
              "if (!style) { style = document.createElement('style'); style.id = 'test-overlay'; document.head.append(style); }"
              "style.textContent = " + boost::json::serialize(boost::json::value(css)) + ";"
              "document.querySelector('.ovela-brand').removeAttribute('data-tintorel-placement');"
              "window.__codexStandin.setLayout('" + layout + "'); return true; })()");
    EXPECT_TRUE(page.wait_until("document.querySelector('.ovela-brand').hasAttribute('data-tintorel-placement')"));
    return page.eval(brand_js).as_object();
  }

  // The heading's text in the overlay's coordinates, as CSS lengths: its left, its
  // bottom, and the top that puts the 40 px brand's middle on the heading's middle.
  struct Heading {
    std::string left, bottom, centred_top;
  };
  Heading heading(const std::string& layout) {
    show(layout, brand_css("0", "0", ""));
    const auto at = page.eval("(() => { const range = document.createRange();"
                              "range.selectNodeContents(document.querySelector('h1'));"
                              "const h = range.getBoundingClientRect();"
                              "const f = document.getElementById('tintorel-codex-skin-chrome').getBoundingClientRect();"
                              "return [h.left - f.left, h.bottom - f.top, (h.top + h.bottom) / 2 - f.top - 20]; })()")
                        .as_array();
    const auto px = [](const boost::json::value& v) { return std::to_string(v.to_number<double>()) + "px"; };
    return {px(at[0]), px(at[1]), px(at[2])};
  }
};

TEST_F(OverlayPlacementTest, APartOverContentMovesShrinksOrHidesAsItsThemeAllows) {
  const Heading side = heading("side");
  struct {
    const char* name;
    std::string css;
    const char* placement;
    bool shown;
  } cases[] = {
      {"free where its theme puts it", brand_css("24px", "calc(100% - 260px)", ""), "kept", true},
      {"over the heading, anywhere", brand_css(side.left, side.centred_top, ""), "moved", true},
      {"over the heading, the top-right quarter only",
       brand_css(side.left, side.centred_top, "--ovela-places: top-right;"), "moved", true},
      // 120 px tall, its top 10 px over the heading's bottom: shrunk to 0.7 about its
      // middle, it clears the heading.
      {"its top edge over the heading, staying",
       brand_css(side.left, "calc(" + side.bottom + " - 10px)", "height: 120px; --ovela-places: stay;"), "scaled", true},
      {"over the heading, staying", brand_css(side.left, side.centred_top, "--ovela-places: stay;"), "hidden", false},
      {"over the heading, staying, never shrunk",
       brand_css(side.left, "calc(" + side.bottom + " - 10px)",
                 "height: 120px; --ovela-places: stay; --ovela-min-scale: 1;"),
       "hidden", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto brand = show("side", c.css);
    EXPECT_EQ(brand.at("placement"), c.placement) << boost::json::serialize(brand);
    EXPECT_EQ(brand.at("shown"), c.shown);
    if (c.shown) {
      EXPECT_EQ(brand.at("covered"), boost::json::array()) << boost::json::serialize(brand);
      EXPECT_EQ(brand.at("inside"), true);
    }
    if (std::string(c.placement) == "scaled") {
      EXPECT_LT(brand.at("width").to_number<double>(), 200.0);
    }
    if (std::string(c.name).find("top-right") != std::string::npos) {
      const auto& centre = brand.at("centre").as_array();
      const auto& frame = brand.at("frame").as_array();
      EXPECT_GE(centre[0].to_number<double>(), frame[0].to_number<double>() / 2);
      EXPECT_LE(centre[1].to_number<double>(), frame[1].to_number<double>() / 2);
    }
  }
}

TEST_F(OverlayPlacementTest, APartGoesBackToItsThemesPlaceOnceTheContentHasMovedAway) {
  const Heading side = heading("side");
  const std::string css = brand_css(side.left, side.centred_top, "");
  EXPECT_EQ(show("side", css).at("placement"), "moved");
  // The centre layout has its heading in the middle, far from the brand.
  const auto centred = show("center", css);
  EXPECT_EQ(centred.at("placement"), "kept");
  EXPECT_EQ(page.eval("document.querySelector('.ovela-brand').style.getPropertyValue('translate')"), "");
}

TEST_F(OverlayPlacementTest, ANarrowerWindowPlacesThePartsAgain) {
  const Heading centre = heading("center");
  // Left of the centred heading in a wide window; a narrower one brings the heading
  // under the brand.
  show("center", brand_css("24px", centre.centred_top, ""));
  ASSERT_EQ(page.eval(brand_js).at("placement"), "kept");
  page.resize(560, 800);
  // Sooner than the 5-second check: the window's resize calls for the pass.
  EXPECT_TRUE(page.wait_until("document.querySelector('.ovela-brand').getAttribute('data-tintorel-placement') !== 'kept'", 2s));
  const auto brand = page.eval(brand_js);
  EXPECT_EQ(brand.at("covered"), boost::json::array()) << boost::json::serialize(brand);
}

TEST_F(OverlayPlacementTest, APassOverPlacedAndHiddenPartsChangesNothing) {
  const Heading side = heading("side");
  show("side", brand_css(side.left, side.centred_top, "--ovela-places: stay;"));
  const char* again = R"((() => {
    window.__changes = [];
    const observer = new MutationObserver((records) => {
      for (const record of records) window.__changes.push(record.attributeName + ' ' + record.target.className);
    });
    observer.observe(document.getElementById('tintorel-codex-skin-chrome'), { subtree: true, attributes: true });
    window.__TINTOREL__.hosts.codex.ensure();
    for (const record of observer.takeRecords()) window.__changes.push(record.attributeName + ' ' + record.target.className);
    observer.disconnect();
    return window.__changes;
  })())";
  EXPECT_EQ(page.eval(again), boost::json::array());
  EXPECT_EQ(page.eval(brand_js).at("placement"), "hidden");
}

}  // namespace
}  // namespace tintorel
