// A Codex config from anywhere on the user's disk: written with a theme's appearance,
// written again, and restored from itself as the backup. Nothing may crash, and toml++
// judges what the results say: a config it reads that writing accepts becomes one it
// still reads, with the theme's settings and every other value as it was; writing
// again changes nothing; restoring brings back the config's own settings.
#include "codex_config/appearance_lines.hpp"
#include "codex_config/restore_codex_appearance.hpp"
#include "codex_config/write_codex_appearance.hpp"

#include "config_values.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz_codex_config: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tintorel::app;
  using namespace tintorel::testing;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const AppearanceLines lines = appearance_lines(tintorel::package::BaseTheme{});
  static const ConfigValues theme = theme_values(lines);
  const auto written = config_with_appearance(text, lines);
  if (!written) return 0;
  const auto again = config_with_appearance(written->text, lines);
  const auto restored = config_restored(written->text, text);

  const auto before = config_values(text);
  if (!before) return 0;
  const auto after = config_values(written->text);
  require(after.has_value(), "the written config no longer parses");
  for (const char* key : appearance_setting_names) {
    require(under_desktop(*after, key) == under_desktop(theme, key), "a setting written differs from the theme's");
  }
  require(outside_appearance(*after) == outside_appearance(*before), "writing changed more than the appearance");
  require(again && again->text == written->text, "writing the same theme twice changed the config");

  require(restored.has_value(), "restoring from the config itself failed");
  const auto after_restore = config_values(*restored);
  require(after_restore.has_value(), "the restored config no longer parses");
  require(outside_appearance(*after_restore) == outside_appearance(*before),
          "restoring changed more than the appearance");
  for (const char* key : appearance_setting_names) {
    require(under_desktop(*after_restore, key) == under_desktop(*before, key),
            "restoring did not bring a setting back");
  }
  return 0;
}
