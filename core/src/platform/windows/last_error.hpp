#pragma once

#include <windows.h>

#include <string>
#include <system_error>

namespace tintorel::platform::windows {

// The system's sentence for the calling thread's last error, e.g. "Access is denied.".
inline std::string last_error_text() { return std::system_category().message(static_cast<int>(::GetLastError())); }

}  // namespace tintorel::platform::windows
