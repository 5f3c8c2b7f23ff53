/*
 * Writes, removes and looks up single values below HKEY_CURRENT_USER, each with one call that
 * leaves no key open. Failures become one text through failure(), which names the value.
 */
#include "platform/windows/user_registry.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>

#include <fmt/format.h>

#include <system_error>

namespace tintorel::platform::windows {
namespace {

// The status is passed in because registry functions return their error code instead of setting
// the last error.
std::string failure(std::string_view doing, const std::wstring& key, const std::wstring& name, LSTATUS status) {
  return fmt::format("{} the registry value HKEY_CURRENT_USER\\{}\\{}: {}", doing, narrow(key), narrow(name),
                     std::system_category().message(static_cast<int>(status)));
}

}  // namespace

Result<void> write_user_string(const std::wstring& key, const std::wstring& name, const std::wstring& data) {
  // The size is in bytes and includes the terminating null: "abc" takes 4 characters, 8 bytes.
  const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  const LSTATUS status = ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), REG_SZ, data.c_str(), bytes);
  if (status != ERROR_SUCCESS) return std::unexpected(failure("write", key, name, status));
  return {};
}

Result<void> remove_user_value(const std::wstring& key, const std::wstring& name) {
  const LSTATUS status = ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str());
  // A missing key gives the same code as a missing value, so both count as removed.
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return std::unexpected(failure("remove", key, name, status));
  return {};
}

Result<bool> user_value_present(const std::wstring& key, const std::wstring& name) {
  // Without buffers this asks only whether the value exists; a value of any type counts, not just
  // strings.
  const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_ANY, nullptr, nullptr, nullptr);
  if (status == ERROR_FILE_NOT_FOUND) return false;
  if (status != ERROR_SUCCESS) return std::unexpected(failure("read", key, name, status));
  return true;
}

}  // namespace tintorel::platform::windows
