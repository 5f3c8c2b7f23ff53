#pragma once

#include <windows.h>

#include <string>
#include <system_error>

namespace tintorel::platform::windows {

// The system's sentence for an error code, e.g. "Access is denied.".
inline std::string error_text(DWORD error) { return std::system_category().message(static_cast<int>(error)); }

// The same for the calling thread's last error.
inline std::string last_error_text() { return error_text(::GetLastError()); }

}  // namespace tintorel::platform::windows
