// The Library page of the real window on a large library: 100 themes whose hero
// pictures are about 2.5 MB each (3.3 MB of Base64, just under the size the library
// still shows as a card's picture), beside the same page on 10 such themes, in one run
// on the display in DISPLAY (run it under xvfb-run). Once the window has settled on its
// first page (which lists the library too, so every package has been read), the time
// from pressing "Library" to every card being on the page with the pictures of the cards
// in view decoded and painted, on a first and a second visit; and the size of the
// listing's JSON. Goals for 100 themes: within 1 s, and within 10 MB of JSON. The
// catalog is an address nobody answers, so that no network wait is timed.
//   TINTOREL_BENCH_ROUNDS   starts of the window for each library (default 3; the median)

#include "bench_package.hpp"
#include "png_picture.hpp"
#include "temp_dir.hpp"
#include "tintorel_binary.hpp"
#include "web_driver.hpp"

#include <boost/json/value.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tintorel::testing::press;

// 1000 x 830 RGB: 2.49 MB of pixels.
constexpr std::uint32_t picture_width = 1000;
constexpr std::uint32_t picture_height = 830;

struct Figures {
  double first_ms;
  double again_ms;
  std::size_t listing_bytes;
};

// The page's helpers: every card, whether a card is in the visible part of the list
// that scrolls it, whether it shows its decoded picture, and the next frame.
constexpr const char* card_helpers =
    "const all = () => [...document.querySelectorAll('article[data-theme-id]')];"
    "const scroller = (card) => { for (let at = card.parentElement; at; at = at.parentElement) {"
    "  if (/(auto|scroll)/.test(getComputedStyle(at).overflowY)) return at; } return document.documentElement; };"
    "const inView = (card) => card.getBoundingClientRect().top < scroller(card).getBoundingClientRect().bottom;"
    "const shown = (card) => { const img = card.querySelector('img'); return img && img.complete && img.naturalWidth > 0; };"
    "const frame = () => new Promise((wake) => requestAnimationFrame(wake));";

// Waits until `cards` cards are there and each card in view shows its decoded picture,
// two frames later (the frame after a change is the one painted).
std::string cards_shown(std::size_t cards) {
  return "while (all().length < " + std::to_string(cards) + " || !all().filter(inView).every(shown)) await frame();"
         "await frame(); await frame();";
}

// Presses "Library" and times it until its cards are shown.
std::string library_render_script(std::size_t cards) {
  return std::string(card_helpers) + "const t0 = performance.now(); await (async () => {" + press("Library") + "})();" +
         cards_shown(cards) + "return performance.now() - t0;";
}

// The page the window opens on (the catalog's, which also lists the library) shown
// with its pictures: the window has settled.
std::string settled_script(std::size_t cards) { return std::string(card_helpers) + cards_shown(cards) + "return true;"; }

void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A private home whose library holds `themes` themes with a picture each.
void fill_library(const fs::path& home, int themes, const std::string& hero_base64) {
  write_file(home / "config/com.tintorel.mivo/settings.json", "{}");
  for (int i = 0; i < themes; ++i) {
    write_file(home / fmt::format("data/com.tintorel.mivo/themes/theme-{:03}.tintorel", i),
               tintorel::bench::package_text_with_hero(i, hero_base64));
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

Figures measure(int themes, std::size_t builtin_themes, const std::string& hero_base64, int rounds) {
  tintorel::testing::TempDir home;
  fill_library(home.path(), themes, hero_base64);
  const tintorel::testing::TintorelBinary tintorel(home);
  for (const auto& [name, value] : tintorel.environment({{"TINTOREL_CATALOG_URL", "http://127.0.0.1:9"}})) {
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  const std::size_t cards = static_cast<std::size_t>(themes) + builtin_themes;
  std::vector<double> first;
  std::vector<double> again;
  for (int round = 0; round < rounds; ++round) {
    tintorel::testing::WebDriver driver(TINTOREL_WINDOW_UI_TEST_BINARY, {}, home / "driver.log");
    driver.run(settled_script(cards));
    first.push_back(driver.run(library_render_script(cards)).to_number<double>());
    driver.run(press("Recommend"));
    driver.run(settled_script(cards));
    again.push_back(driver.run(library_render_script(cards)).to_number<double>());
    driver.remove("/window");
  }
  const auto listing = tintorel.run({"invoke", "retrieve_local_theme_list"});
  if (listing.exit_code != 0) {
    std::fprintf(stderr, "retrieve_local_theme_list failed: %s\n", listing.err.c_str());
    std::exit(1);
  }
  return {median(first), median(again), listing.out.size()};
}

}  // namespace

int main() {
  const char* configured = std::getenv("TINTOREL_BENCH_ROUNDS");
  const int rounds = std::max(1, configured != nullptr ? std::atoi(configured) : 3);
  const std::size_t builtin_themes = static_cast<std::size_t>(
      std::distance(fs::directory_iterator(TINTOREL_BUILT_THEMES_DIR), fs::directory_iterator()));
  const std::string hero = tintorel::bench::base64_of(tintorel::testing::png_noise_picture(picture_width, picture_height));

  const Figures small = measure(10, builtin_themes, hero, rounds);
  const Figures large = measure(100, builtin_themes, hero, rounds);
  std::printf("library page, %zu kB pictures, median of %d starts\n", hero.size() / 1024, rounds);
  for (const auto& [themes, figures] : {std::pair{10, small}, std::pair{100, large}}) {
    std::printf("  %3d themes: first visit %6.0f ms, second %6.0f ms, listing %7.1f kB of JSON\n", themes,
                figures.first_ms, figures.again_ms, static_cast<double>(figures.listing_bytes) / 1024.0);
  }
  std::printf("  100 themes beside 10: first visit %.2fx, second %.2fx\n", large.first_ms / small.first_ms,
              large.again_ms / small.again_ms);
  std::printf("  100 themes beside the goals: first visit %.2fx of 1 s, listing %.3fx of 10 MB\n",
              large.first_ms / 1000.0, static_cast<double>(large.listing_bytes) / (10.0 * 1024 * 1024));
  return 0;
}
