#pragma once

#include "package/parse_package.hpp"
#include "result.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace tintorel::app {

// A theme folder packed into a package file.
struct PackedTheme {
  std::filesystem::path file;
  std::size_t bytes;
  package::ThemePackageFile package;
};

// Packs a theme folder and writes the package atomically to `output`, or to
// {id}.tintorel in the current folder. Fails with packing's sentence or
// "cannot write {file}: {reason}".
Result<PackedTheme> pack_theme(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& output);

}  // namespace tintorel::app
