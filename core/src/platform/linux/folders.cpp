/*
 * Works out the user's folders from the environment: an XDG variable first, then a default below
 * HOME. The folders are neither checked nor created here.
 */
#include "platform/folders.hpp"

#include "result.hpp"

#include <cstdlib>

namespace tintorel::platform {
namespace {

// An XDG variable counts only when it holds an absolute path; otherwise the
// default below the home folder applies.
Result<std::filesystem::path> xdg_dir(const char* variable, const char* default_below_home) {
  // HOME is read only after this fails, so an absolute XDG value works even without HOME.
  if (const char* value = std::getenv(variable); value != nullptr && *value == '/') return std::filesystem::path(value);
  auto home = home_dir();
  if (!home) return std::unexpected(home.error());
  // With HOME=/home/me and no XDG_CONFIG_HOME, roaming_data_dir() gives /home/me/.config.
  return *home / default_below_home;
}

}  // namespace

Result<std::filesystem::path> home_dir() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset; it would otherwise make the defaults relative paths.
  if (home == nullptr || *home == '\0') return std::unexpected(std::string("HOME is not set"));
  return std::filesystem::path(home);
}

Result<std::filesystem::path> roaming_data_dir() { return xdg_dir("XDG_CONFIG_HOME", ".config"); }
Result<std::filesystem::path> local_data_dir() { return xdg_dir("XDG_DATA_HOME", ".local/share"); }
Result<std::filesystem::path> menu_entries_dir() {
  auto data = local_data_dir();
  if (!data) return std::unexpected(data.error());
  return *data / "applications";
}
Result<std::filesystem::path> state_dir() { return xdg_dir("XDG_STATE_HOME", ".local/state"); }

}  // namespace tintorel::platform
