// A Codex config from anywhere on the user's disk: written with a theme's appearance,
// written again, and restored from itself as the backup. Nothing may crash.
#include "codex_config/appearance_lines.hpp"
#include "codex_config/restore_codex_appearance.hpp"
#include "codex_config/write_codex_appearance.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tintorel::app;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const AppearanceLines lines = appearance_lines(tintorel::package::BaseTheme{});
  const auto written = config_with_appearance(text, lines);
  if (!written) return 0;
  (void)config_with_appearance(written->text, lines);
  (void)config_restored(written->text, text);
  return 0;
}
