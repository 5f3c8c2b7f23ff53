#pragma once

#include "inject/theme_payload.hpp"
#include "result.hpp"

#include <filesystem>
#include <string>

namespace tintorel::app {

// A theme ready to go into Codex's pages, with the name people know it by.
struct ThemeToShow {
  std::string name;
  inject::RenderedTheme rendered;
};

// A package file, through every check of a full load.
Result<ThemeToShow> theme_of_package_file(const std::filesystem::path& file);

// A theme folder, packed as `tintorel pack` packs it.
Result<ThemeToShow> theme_of_folder(const std::filesystem::path& folder);

}  // namespace tintorel::app
