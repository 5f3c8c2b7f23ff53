/*
 * Parses the folder and the optional output file, has pack_theme() write the package, and prints
 * one line with its path, size and pictures. Words that do not fit end in a usage error before
 * anything is packed. The parsed options are views into the caller's words, so those must stay
 * alive during the call.
 */
#include "cli/pack_subcommand.hpp"

#include "cli/command_line_app.hpp"
#include "cli/printing.hpp"
#include "flows/pack_theme_flow.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <iostream>
#include <optional>

namespace tintorel::app {
namespace {

struct PackOptions {
  std::string_view folder;
  std::optional<std::string_view> output;
};

std::optional<PackOptions> parse_pack_options(std::span<const std::string_view> words) {
  std::optional<std::string_view> folder;
  std::optional<std::string_view> output;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // A second -o, or one with no word after it, falls through to nullopt. The word after -o is
    // taken as it stands, so an output name may start with a dash while a folder may not.
    if (words[i] == "-o" && i + 1 < words.size() && !output) {
      output = words[++i];
    } else if (!words[i].starts_with('-') && !folder) {
      folder = words[i];
    } else {
      return std::nullopt;
    }
  }
  if (!folder) return std::nullopt;
  return PackOptions{*folder, output};
}

// What a picture costs: its text in the package, which every page is sent.
//   950 -> "950 bytes"   240310 -> "240.3 kB"   3100000 -> "3.1 MB"
std::string size_text(std::size_t bytes) {
  // The unit is chosen before rounding, so 999960 bytes read "1000.0 kB" and not "1.0 MB".
  if (bytes < 1000) return fmt::format("{} bytes", bytes);
  if (bytes < 1000 * 1000) return fmt::format("{:.1f} kB", static_cast<double>(bytes) / 1e3);
  return fmt::format("{:.1f} MB", static_cast<double>(bytes) / 1e6);
}

// "3 pictures (hero 240.3 kB, logo 950 bytes, paper 1.2 MB)", "no pictures"
std::string pictures_of(const package::ThemePackageFile& file) {
  std::vector<std::string> pictures;
  // Missing assets, missing images and an empty list all read "no pictures". The size counted is
  // that of the base64 text, about a third more than the bytes it encodes.
  if (file.assets && file.assets->images) {
    for (const auto& [id, image] : *file.assets->images) pictures.push_back(id + " " + size_text(image.base64.size()));
  }
  if (pictures.empty()) return "no pictures";
  return fmt::format("{} picture{} ({})", pictures.size(), pictures.size() == 1 ? "" : "s", fmt::join(pictures, ", "));
}

}  // namespace

int pack_subcommand(std::span<const std::string_view> words) {
  const auto options = parse_pack_options(words);
  if (!options) return usage("pack FOLDER [-o FILE]");
  const auto output = options->output ? std::optional<std::filesystem::path>(*options->output) : std::nullopt;
  const auto packed = pack_theme(std::filesystem::path(options->folder), output);
  if (!packed) return print_failure(packed.error());
  std::cout << fmt::format("Wrote {} ({} bytes, {})\n", packed->file.string(), packed->bytes, pictures_of(packed->package));
  return exit_success;
}

}  // namespace tintorel::app
