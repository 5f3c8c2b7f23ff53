#include "cli/pack_subcommand.hpp"

#include "authoring/theme_folder.hpp"
#include "cli/command_line_app.hpp"
#include "cli/usage_error.hpp"
#include "package/parse_package.hpp"
#include "platform/atomic_write.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <filesystem>
#include <iostream>
#include <optional>

namespace tintorel::app {
namespace {

struct PackOptions {
  std::string_view folder;
  std::optional<std::string_view> output;
};

std::optional<PackOptions> parse(std::span<const std::string_view> words) {
  std::optional<std::string_view> folder;
  std::optional<std::string_view> output;
  for (std::size_t i = 0; i < words.size(); ++i) {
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

// "3 pictures (hero, logo, paper)", "no pictures"
std::string pictures_of(const package::ThemePackageFile& file) {
  std::vector<std::string> ids;
  if (file.assets && file.assets->images) {
    for (const auto& [id, image] : *file.assets->images) ids.push_back(id);
  }
  if (ids.empty()) return "no pictures";
  return fmt::format("{} picture{} ({})", ids.size(), ids.size() == 1 ? "" : "s", fmt::join(ids, ", "));
}

}  // namespace

int pack_subcommand(std::span<const std::string_view> words) {
  const auto options = parse(words);
  if (!options) return usage("pack FOLDER [-o FILE]");
  const auto text = authoring::pack_theme_folder(std::filesystem::path(options->folder));
  if (!text) {
    std::cerr << text.error() << '\n';
    return exit_failure;
  }
  const auto file = package::parse_package_text(*text);  // it passed this check in packing
  if (!file) {
    std::cerr << file.error() << '\n';
    return exit_failure;
  }
  const std::filesystem::path output =
      options->output ? std::filesystem::path(*options->output) : std::filesystem::path(file->theme.id + ".tintorel");
  if (auto written = platform::write_atomically(output, *text); !written) {
    std::cerr << fmt::format("cannot write {}: {}\n", output.string(), written.error());
    return exit_failure;
  }
  std::cout << fmt::format("Wrote {} ({} bytes, {})\n", output.string(), text->size(), pictures_of(*file));
  return exit_success;
}

}  // namespace tintorel::app
