/*
 * Finds the program's data folders by probing the file system on each call. Nothing is cached, so
 * a folder created later shows in the next call. The themes lookup starts from the resource folder
 * and falls back to a path fixed at build time.
 */
#include "library/builtin_themes_dir.hpp"

#include "platform/executable.hpp"

#include <cstdlib>

namespace tintorel::app {
namespace {

bool is_folder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

std::optional<std::filesystem::path> resource_dir() {
  if (const char* configured = std::getenv("TINTOREL_RESOURCE_DIR"); configured != nullptr && *configured != '\0') {
    // Returned without checking that it exists; builtin_themes_dir tests its themes folder before
    // using it.
    return std::filesystem::path(configured);
  }
  const auto executable_dir = platform::executable_dir();
  if (!executable_dir) return std::nullopt;
  if (is_folder(*executable_dir / "themes")) return *executable_dir;
  return (*executable_dir / ".." / "share" / "tintorel").lexically_normal();
}

std::optional<std::filesystem::path> builtin_themes_dir() {
  if (const auto resources = resource_dir(); resources && is_folder(*resources / "themes")) return *resources / "themes";
  const std::filesystem::path built_themes = TINTOREL_BUILT_THEMES_DIR;
  if (is_folder(built_themes)) return built_themes;
  return std::nullopt;
}

}  // namespace tintorel::app
