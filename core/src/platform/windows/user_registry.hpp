#pragma once

#include "result.hpp"

#include <string>

namespace tintorel::platform::windows {

// String values of the current user's registry (HKEY_CURRENT_USER), named by a key's
// path below it and the value's name. Errors name the value and give the system's
// reason.

// Writes `data` as a REG_SZ value, creating the key when it is not there.
Result<void> write_user_string(const std::wstring& key, const std::wstring& name, const std::wstring& data);
// Removes the value; one that is not there is no error.
Result<void> remove_user_value(const std::wstring& key, const std::wstring& name);
// Whether the value is there.
Result<bool> user_value_present(const std::wstring& key, const std::wstring& name);

}  // namespace tintorel::platform::windows
