/*
 * Finds the current user's folders, asking the environment first for application data and falling
 * back on the shell's known folders. The public functions choose a variable or folder id and leave
 * the lookup to the helpers; the Start menu folder skips the environment, while the home folder
 * uses nothing else. A folder that cannot be found comes back as an error text, not as an empty
 * path.
 */
#include "platform/folders.hpp"

#include "result.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>

namespace tintorel::platform {
namespace {

Result<std::filesystem::path> known_folder(const KNOWNFOLDERID& id, const char* name) {
  wchar_t* path = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  // Copied before the free below, which runs after a failure too. A failed call becomes an empty
  // path, since a path must not be built from null, and the check after it turns that into the
  // error.
  std::filesystem::path folder = SUCCEEDED(result) ? std::filesystem::path(path) : std::filesystem::path();
  ::CoTaskMemFree(path);
  if (folder.empty()) return std::unexpected(std::string("the system names no ") + name + " folder");
  return folder;
}

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so callers test only for null.
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// %APPDATA% and %LOCALAPPDATA% as the environment names them (absolute paths only), as
// programs started with a changed profile expect; else the known folder itself.
Result<std::filesystem::path> data_dir(const char* variable_name, const KNOWNFOLDERID& id, const char* name) {
  if (const char* value = variable(variable_name); value != nullptr && std::filesystem::path(value).is_absolute()) {
    return std::filesystem::path(value);
  }
  return known_folder(id, name);
}

}  // namespace

Result<std::filesystem::path> roaming_data_dir() {
  return data_dir("APPDATA", FOLDERID_RoamingAppData, "roaming application data");
}
Result<std::filesystem::path> local_data_dir() {
  return data_dir("LOCALAPPDATA", FOLDERID_LocalAppData, "local application data");
}
Result<std::filesystem::path> menu_entries_dir() { return known_folder(FOLDERID_Programs, "Start menu programs"); }
Result<std::filesystem::path> state_dir() { return local_data_dir(); }

Result<std::filesystem::path> home_dir() {
  if (const char* profile = variable("USERPROFILE")) return std::filesystem::path(profile);
  const char* drive = variable("HOMEDRIVE");
  const char* path = variable("HOMEPATH");
  if (drive != nullptr && path != nullptr) {
    // "C:\" with "\Users\ana" is "C:\Users\ana"; a path without a leading separator
    // lies below the drive.
    std::string whole = drive;
    std::string below = path;
    while (whole.ends_with('/') || whole.ends_with('\\')) whole.pop_back();
    if (!below.starts_with('/') && !below.starts_with('\\')) below.insert(0, "\\");
    return std::filesystem::path(whole + below);
  }
  if (const char* home = variable("HOME")) return std::filesystem::path(home);
  return std::unexpected(std::string("USERPROFILE is not set"));
}

}  // namespace tintorel::platform
