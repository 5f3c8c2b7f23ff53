/*
 * Packs a theme folder into text, parses that text to learn the theme's id, and writes the same
 * text out. Nothing is written unless packing and parsing both succeed.
 */
#include "flows/pack_theme_flow.hpp"

#include "authoring/theme_folder.hpp"
#include "platform/atomic_write.hpp"

#include <fmt/format.h>

namespace tintorel::app {

Result<PackedTheme> pack_theme(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& output) {
  const auto text = authoring::pack_theme_folder(folder);
  if (!text) return std::unexpected(text.error());
  auto file = package::parse_package_text(*text);  // it passed this check in packing
  if (!file) return std::unexpected(std::move(file.error()));
  // With the id "dusk" and no output given, the target is the relative path dusk.tintorel.
  const std::filesystem::path target = output.value_or(std::filesystem::path(file->theme.id + ".tintorel"));
  if (auto written = platform::write_atomically(target, *text); !written) {
    return std::unexpected(fmt::format("cannot write {}: {}", target.string(), written.error()));
  }
  return PackedTheme{target, text->size(), std::move(*file)};
}

}  // namespace tintorel::app
