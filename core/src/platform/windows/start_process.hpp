#pragma once

#include <windows.h>

#include <span>
#include <string>

namespace tintorel::platform::windows {

// CreateProcessW for `program` with the command line `line`, `flags` and the standard
// handles in `startup`, where the new process inherits exactly `inherited` and no other
// handle of this process, even one another thread made inheritable meanwhile
// (PROC_THREAD_ATTRIBUTE_HANDLE_LIST). The listed handles are inheritable only for
// this start. Nothing is inherited when `inherited` is empty. On failure, false with
// the reason in GetLastError().
bool start_process(const std::wstring& program, std::wstring& line, DWORD flags, const STARTUPINFOW& startup,
                   std::span<const HANDLE> inherited, PROCESS_INFORMATION& process);

}  // namespace tintorel::platform::windows
