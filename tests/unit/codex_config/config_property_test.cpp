// Writing and restoring over many generated configs, with toml++ as the judge of what
// a config says. Each case has its own seed, printed when it fails; set
// TINTOREL_CONFIG_SEED to run that case first, TINTOREL_CONFIG_CASES for more cases.
#include "codex_config/appearance_lines.hpp"
#include "codex_config/restore_codex_appearance.hpp"
#include "codex_config/write_codex_appearance.hpp"

#include "config_values.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tintorel::app {
namespace {

// Case number i runs with this seed plus i, so raising the number of cases keeps the earlier ones
// and adds new ones after them.
constexpr std::uint64_t first_seed = 20261215;
constexpr int default_cases = 1500;

// Makes all random choices from one seeded engine, so the same calls in the same order give the
// same config. The engine's numbers are fixed by the C++ standard but the distribution's are not,
// so a seed can mean another config with another standard library.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : random_(seed) {}
  // below(100) gives 0 to 99, so chance(30) is true for 0 to 29, which is 30 cases in 100.
  bool chance(std::size_t percent) { return below(100) < percent; }
  // Gives 0 to n - 1. n must be at least 1, since 0 - 1 wraps round to the largest value.
  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  template <class T, std::size_t N>
  const T& one_of(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::mt19937_64 random_;
};

// Lines that a careless reader takes for headers or for our settings.
const char* const lookalikes[] = {
    "[desktop]", "  [other]  ", "[[items]]", "appearanceTheme = \"evil\"", "appearanceLightChromeTheme = {}",
    "desktop.appearanceTheme = 1", "# not a comment", "[1, 2]", "",
};

// A generated config: its text, whether it holds more than one [desktop] table,
// which TOML refuses and writing merges, and whether it holds a form that writing
// refuses (it may not parse either).
struct GeneratedConfig {
  std::string text;
  // Such a config does not parse before writing but must parse afterwards, so the check has no
  // original values to compare with.
  bool several_desktops = false;
  bool refused = false;
};

// Builds one config as lists of lines: top-level settings first, then whole tables in mixed order,
// joined at the end. Use a new generator for each config, because generate() does not reset
// refused_ or the key counter.
class ConfigGenerator {
 public:
  explicit ConfigGenerator(std::uint64_t seed) : dice_(seed) {}

  GeneratedConfig generate() {
    GeneratedConfig config;
    std::vector<std::string> lines;
    // The byte order mark counts only as the very first bytes of the text, so this line goes in
    // before all others.
    if (dice_.chance(5)) lines.emplace_back("\xEF\xBB\xBF# config");
    // These have to come before any table, because TOML gives a setting to the last header above
    // it.
    settings(lines, dice_.below(4), "top");
    if (dice_.chance(30)) lines.push_back(dice_.one_of(misplaced));

    // Each entry is a whole table with its header as the first line, so tables can change places
    // without their settings ending up under another header.
    std::vector<std::vector<std::string>> tables;
    const bool desktop = dice_.chance(80);
    // The chrome theme is written either inside [desktop] or as a table of its own further down,
    // never both, since TOML refuses to define a table twice.
    const bool chrome_in_desktop = desktop && dice_.chance(50);
    if (desktop) {
      auto body = desktop_body(chrome_in_desktop);
      // With more than one entry, both halves get something: a body of three is split into one and
      // two.
      if (dice_.chance(8) && body.size() > 1) {
        config.several_desktops = true;
        const std::size_t half = body.size() / 2;
        tables.push_back(with_header(dice_.one_of(desktop_headers), {body.begin(), body.begin() + half}));
        tables.push_back(with_header("[desktop]", {body.begin() + half, body.end()}));
      } else {
        tables.push_back(with_header(dice_.one_of(desktop_headers), body));
      }
    }
    // This can happen without any [desktop] table, as TOML lets a table stand without its parent
    // being written.
    if (!chrome_in_desktop && dice_.chance(30)) {
      tables.push_back(with_header("[desktop.appearanceLightChromeTheme]", {"accent = \"#010203\"", "contrast = 50"}));
      if (dice_.chance(50)) {
        tables.push_back(with_header("[desktop.appearanceLightChromeTheme.fonts]", {"code = 'Mono'"}));
      }
    }
    // Lies below desktop but is none of our settings, so neither writing nor restoring may lose
    // it.
    if (dice_.chance(40)) tables.push_back(table("[desktop.fonts]", "fonts"));
    if (dice_.chance(60)) tables.push_back(table(dice_.chance(50) ? "[other]" : "  [other] # ours", "other"));
    if (dice_.chance(40)) tables.push_back(table("[servers.local]", "srv"));
    // Two entries or none. A repeated header is valid for an array of tables, while a second
    // [other] would not be.
    for (std::size_t i = dice_.chance(40) ? 2 : 0; i > 0; --i) tables.push_back(table("[[items]]", "item"));
    if (dice_.chance(4)) {
      refused_ = true;
      tables.push_back(with_header(dice_.one_of(refused_headers), {"z = 1"}));
    }
    shuffle_keeping_order_of_desktops(tables);
    for (const auto& table : tables) {
      // Puts a blank line before about half of the tables.
      if (dice_.chance(50)) lines.emplace_back();
      lines.insert(lines.end(), table.begin(), table.end());
    }
    if (dice_.chance(3)) {
      refused_ = true;
      // Goes in front of everything, since it is a top-level key. The literal is in two parts
      // because a hex escape takes in all hex digits after it, and the d and e of desktop are such
      // digits. If the first line already has a mark, that one now stands mid-text and the config
      // does not parse, which a refused config may do.
      lines.insert(lines.begin(), "\xEF\xBB\xBF" "desktop.flag = 1");
    }
    config.refused = refused_;

    // Used between entries only. Breaks inside a multi-line value stay LF, so a config with CRLF
    // can hold both kinds.
    const char* line_break = dice_.chance(30) ? "\r\n" : "\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      config.text += lines[i];
      // The dice are thrown for the last line alone, so about one config in ten ends without a
      // line break.
      if (i + 1 < lines.size() || dice_.chance(90)) config.text += line_break;
    }
    return config;
  }

 private:
  static constexpr const char* desktop_headers[] = {"[desktop]", "[ desktop ]", "  [desktop]", "[desktop] # look",
                                                    "[\"desktop\"]"};
  // Tables writing refuses: names with escapes that spell desktop or a setting of ours,
  // and tables below our settings, which the lines written would contradict.
  static constexpr const char* refused_headers[] = {
      "[\"desk\\u0074op\"]", "[desktop.\"appearance\\u0054heme\"]", "[desktop.appearanceTheme]",
      "[desktop.appearanceLightCodeThemeId.x]", "[[desktop.appearanceLightChromeTheme]]"};
  static constexpr const char* misplaced[] = {"appearanceTheme = \"top\"", "appearanceLightCodeThemeId=\"top\"",
                                              "  appearanceTheme = \"indented stays\""};

  std::vector<std::string> with_header(std::string header, std::vector<std::string> body) {
    // The body was passed by value, so the caller's list is left as it was.
    body.insert(body.begin(), std::move(header));
    return body;
  }

  std::vector<std::string> table(const std::string& header, const std::string& prefix) {
    std::vector<std::string> body;
    // The name of one of our settings in a table where it is not ours. Added at most once, because
    // the same key twice in a table is invalid.
    if (dice_.chance(50)) body.emplace_back("appearanceTheme = \"not ours\"");
    settings(body, 1 + dice_.below(3), prefix);
    return with_header(header, body);
  }

  std::vector<std::string> desktop_body(bool chrome) {
    std::vector<std::string> body;
    settings(body, dice_.below(3), "d");
    if (dice_.chance(60)) {
      // In the last form the value is plain light, since TOML drops a line break that comes right
      // after the opening quotes. The setting still takes up two lines, and both have to go when
      // it is replaced.
      const char* const forms[] = {"appearanceTheme = \"light\"", "  appearanceTheme = 'dark'",
                                   "\"appearanceTheme\" = \"light\" # mine", "appearanceTheme = '''\nlight'''"};
      body.push_back(dice_.one_of(forms));
    }
    if (dice_.chance(3)) {
      refused_ = true;
      body.emplace_back("\"appearance\\u0054heme\" = \"escaped\"");
    }
    if (dice_.chance(40)) body.emplace_back("appearanceLightCodeThemeId = \"codex\"");
    if (chrome) {
      // An inline table or dotted keys, not both, as they would define the same table twice.
      if (dice_.chance(50)) {
        body.emplace_back("appearanceLightChromeTheme = { accent = \"#999999\", contrast = 10 }");
      } else {
        body.emplace_back("appearanceLightChromeTheme.accent = \"#999999\"");
        body.emplace_back("  appearanceLightChromeTheme.fonts.code = \"Mono\"");
      }
    }
    // Begins with the name of one of our settings, so matching by prefix would wrongly remove it.
    if (dice_.chance(50)) body.emplace_back("appearanceThemeOld = \"keep\"");
    settings(body, dice_.below(3), "e");
    return body;
  }

  // The counter runs on through the whole config, so each key is new whatever its prefix, and two
  // [desktop] tables can be merged without a clash.
  void settings(std::vector<std::string>& lines, std::size_t count, const std::string& prefix) {
    for (std::size_t i = 0; i < count; ++i) {
      if (dice_.chance(20)) lines.emplace_back(dice_.chance(50) ? "# a comment [desktop]" : "");
      lines.push_back(setting(prefix + std::to_string(next_key_++)));
    }
  }

  std::string setting(const std::string& key) {
    // A key such as srv7 becomes "srv7 q" in 15 of 100 cases. Of the other 85, 15 in 100 become
    // srv7.dot, about 13 in all, and the rest stay plain.
    const std::string name = dice_.chance(15) ? "\"" + key + " q\"" : dice_.chance(15) ? key + ".dot" : key;
    return name + (dice_.chance(20) ? "=" : " = ") + value() + (dice_.chance(15) ? " # trailing [x]" : "");
  }

  std::string value() {
    // The throw gives 0 to 9, and the default takes the 9.
    switch (dice_.below(10)) {
      case 0: return std::to_string(dice_.below(1000));
      case 1: return "\"a [b] = c # d\"";
      case 2: return "'C:\\path'";
      case 3: return dice_.chance(50) ? "true" : "1.5";
      case 4: return "[1, 2, \"x]\"]";
      case 5: return "[\n  [1, 2],\n  [3]\n]";
      case 6: return "{ a = 1, b = \"[x]\" }";
      // The text ends in four quotes. TOML lets one or two quotes stand right before the closing
      // three, so the first belongs to the value, and a reader that stops at the first three is
      // left with a stray one.
      case 7: return "\"\"\"\n" + lookalike() + "\n" + lookalike() + "\nend\"\"\"\"";
      case 8: return "'''\n" + lookalike() + "\n'''";
      // The backslash joins the lines in the value, but in the file the lookalike still starts a
      // line of its own. One that ends in a quote makes four quotes in a row, which is valid too.
      default: return "\"\"\"first \\\n  " + lookalike() + "\"\"\"";
    }
  }

  std::string lookalike() { return dice_.one_of(lookalikes); }

  // Tables in any order, except that the [desktop] tables keep theirs.
  void shuffle_keeping_order_of_desktops(std::vector<std::vector<std::string>>& tables) {
    for (std::size_t i = tables.size(); i > 1; --i) {
      const std::size_t j = dice_.below(i);
      if (!is_desktop(tables[i - 1]) || !is_desktop(tables[j])) std::swap(tables[i - 1], tables[j]);
    }
  }
  static bool is_desktop(const std::vector<std::string>& table) {
    // Works on text because front() is a std::string; two char pointers would be compared by
    // address. The table must not be empty, which with_header sees to.
    return std::ranges::find(desktop_headers, table.front()) != std::end(desktop_headers);
  }

  Dice dice_;
  int next_key_ = 0;
  // Set by whichever step adds a refused form. The helpers return only lines, so this is how
  // generate() learns of it.
  bool refused_ = false;
};

package::BaseTheme generated_theme(Dice& dice) {
  // The last mode has quotes, a backslash and a control character, which must be escaped to give a
  // valid TOML string.
  const char* const modes[] = {"dark", "light", "a \"quoted\" \\ mode \x7f"};
  // Whole numbers, fractions, and 1e20, which is too large for a 64-bit integer.
  const double contrasts[] = {64, 64.5, 70, 1e20, 0.1};
  package::BaseTheme base;
  if (dice.chance(80)) base.mode = dice.one_of(modes);
  if (dice.chance(50)) base.code_theme = "nord";
  if (dice.chance(70)) base.contrast = dice.one_of(contrasts);
  if (dice.chance(50)) base.fonts.emplace().windows_code = "Fira Code";
  if (dice.chance(30)) base.opaque_windows = false;
  return base;
}

using testing::config_values;
using testing::outside_appearance;
using testing::under_desktop;

// Runs one seed through writing, writing again and restoring, and compares parsed values more than
// text. A failed ASSERT leaves only this function, so the caller has to look for failures itself.
void check_one_config(std::uint64_t seed) {
  SCOPED_TRACE("seed " + std::to_string(seed) + " (TINTOREL_CONFIG_SEED=" + std::to_string(seed) + ")");
  ConfigGenerator generator(seed);
  const GeneratedConfig config = generator.generate();
  // The changed seed gives the theme its own throws; with the same seed they would repeat those
  // that shaped the config.
  Dice dice(seed ^ 0x5eed);
  const AppearanceLines lines = appearance_lines(generated_theme(dice));
  SCOPED_TRACE("config:\n" + config.text);

  const auto before = config_values(config.text);
  // There are no values when the text does not parse, and only the two flags may explain that.
  // Anything else is a mistake in the generator.
  ASSERT_TRUE(before || config.several_desktops || config.refused) << "the generator made an invalid config";

  const auto edit = config_with_appearance(config.text, lines);
  if (config.refused) {
    EXPECT_FALSE(edit) << "a form that writing cannot keep valid was written";
    return;
  }
  ASSERT_TRUE(edit) << edit.error();
  const std::string& written = edit->text;
  SCOPED_TRACE("written:\n" + written);
  const auto after = config_values(written);
  ASSERT_TRUE(after) << "the written config no longer parses";
  const auto theme = testing::theme_values(lines);
  // Each setting is compared with what the lines alone say, so one missing from the config or
  // given another value is found.
  for (const char* key : testing::appearance_setting_names) {
    EXPECT_EQ(under_desktop(*after, key), under_desktop(theme, key)) << key;
  }
  const auto again = config_with_appearance(written, lines);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->text, written) << "writing the same theme twice changed the config";
  EXPECT_FALSE(again->appearance_theme_changed);

  // The original text serves as the backup, just as a first apply would have saved it.
  const auto restored = config_restored(written, config.text);
  ASSERT_TRUE(restored) << restored.error();
  SCOPED_TRACE("restored:\n" + *restored);
  const auto after_restore = config_values(*restored);
  ASSERT_TRUE(after_restore) << "the restored config no longer parses";
  // Compared with the written config and not the original, so that it also holds for several
  // [desktop] tables, where the original has no values.
  EXPECT_EQ(outside_appearance(*after_restore), outside_appearance(*after))
      << "restoring changed more than the appearance";
  // The checks below need the original's values, which a config with several [desktop] tables does
  // not have.
  if (!before) return;
  EXPECT_EQ(outside_appearance(*after), outside_appearance(*before)) << "writing changed more than the appearance";
  for (const char* key : testing::appearance_setting_names) {
    EXPECT_EQ(under_desktop(*after_restore, key), under_desktop(*before, key)) << "restoring " << key;
  }
}

std::uint64_t number_from_environment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  // Text that does not start with a number gives 0. As the number of cases, that means none is
  // run.
  return text == nullptr ? fallback : std::strtoull(text, nullptr, 10);
}

TEST(ConfigProperty, WritingAndRestoringKeepEverythingButTheAppearance) {
  const std::uint64_t seed = number_from_environment("TINTOREL_CONFIG_SEED", first_seed);
  const std::uint64_t cases = number_from_environment("TINTOREL_CONFIG_CASES", default_cases);
  // Stops at the first failing seed, so its report is the last one printed. A seed from the
  // environment is only the starting point: set the number of cases to 1 to run it alone.
  for (std::uint64_t i = 0; i < cases && !HasFailure(); ++i) check_one_config(seed + i);
}

}  // namespace
}  // namespace tintorel::app
