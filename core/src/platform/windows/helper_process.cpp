#include "platform/windows/helper_process.hpp"

#include "platform/windows/command_line.hpp"
#include "platform/windows/owned_handle.hpp"
#include "platform/windows/start_process.hpp"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tintorel::platform::windows {
namespace {

// The helper's file in the folders of PATH, never the current folder: CreateProcess
// would look there first.
std::optional<std::filesystem::path> find_on_search_path(std::wstring_view name) {
  const wchar_t* search_path = ::_wgetenv(L"PATH");
  if (search_path == nullptr) return std::nullopt;
  const std::wstring file = std::filesystem::path(name).has_extension() ? std::wstring(name) : std::wstring(name) + L".exe";
  for (std::wstring_view rest = search_path; !rest.empty();) {
    const auto semicolon = rest.find(L';');
    std::wstring folder(rest.substr(0, semicolon));
    rest = semicolon == std::wstring_view::npos ? std::wstring_view() : rest.substr(semicolon + 1);
    std::erase(folder, L'"');
    const std::filesystem::path candidate = std::filesystem::path(folder) / file;
    std::error_code error;
    if (candidate.is_absolute() && std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

// Milliseconds left until `deadline` (a GetTickCount64 time), none once it has passed.
DWORD left_until(ULONGLONG deadline) {
  const ULONGLONG now = ::GetTickCount64();
  return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

// A pipe for the helper's standard output: our end overlapped, so that reading it can
// stop at a deadline, the helper's end an ordinary handle. Named only because an
// anonymous pipe cannot be overlapped; the name is this process's and this run's, and
// the pipe takes its one client, our write end, at once. Neither end is inheritable.
bool create_output_pipe(OwnedHandle& read_end, OwnedHandle& write_end, HANDLE event) {
  static std::atomic<unsigned long> pipes{0};
  const std::wstring name = L"\\\\.\\pipe\\tintorel-helper-" + std::to_wstring(::GetCurrentProcessId()) +
                            L"-" + std::to_wstring(pipes++);
  read_end.handle =
      ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 64 * 1024,
                         0, nullptr);
  if (read_end.handle == INVALID_HANDLE_VALUE) return false;
  write_end.handle =
      ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (write_end.handle == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED connect{};
  connect.hEvent = event;
  if (::ConnectNamedPipe(read_end.handle, &connect) || ::GetLastError() == ERROR_PIPE_CONNECTED) return true;
  ::CancelIoEx(read_end.handle, &connect);
  DWORD ignored = 0;
  ::GetOverlappedResult(read_end.handle, &connect, &ignored, TRUE);  // `connect` stays ours until it is over
  return false;
}

// Reads the helper's output into `output` until every copy of the pipe's write end is
// closed (or reading fails). false when `deadline` comes first.
bool read_until(HANDLE pipe, HANDLE event, ULONGLONG deadline, std::string& output) {
  char buffer[4096];
  for (;;) {
    OVERLAPPED read{};
    read.hEvent = event;
    if (!::ReadFile(pipe, buffer, sizeof buffer, nullptr, &read)) {
      if (::GetLastError() != ERROR_IO_PENDING) return true;
      if (::WaitForSingleObject(event, left_until(deadline)) != WAIT_OBJECT_0) {
        ::CancelIoEx(pipe, &read);
        DWORD ignored = 0;
        ::GetOverlappedResult(pipe, &read, &ignored, TRUE);  // the buffer stays ours until the read is over
        return false;
      }
    }
    DWORD got = 0;
    if (!::GetOverlappedResult(pipe, &read, &got, FALSE)) return true;
    output.append(buffer, got);
  }
}

}  // namespace

std::optional<HelperRun> run_helper(std::wstring_view name, const std::vector<std::wstring>& arguments,
                                    std::chrono::milliseconds time_limit) {
  const auto program = find_on_search_path(name);
  if (!program) return std::nullopt;
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(time_limit.count());

  OwnedHandle event{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  if (event.handle == nullptr) return std::nullopt;
  OwnedHandle read_end, write_end, nothing;
  if (!create_output_pipe(read_end, write_end, event.handle)) return std::nullopt;
  nothing.handle = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (nothing.handle == INVALID_HANDLE_VALUE) return std::nullopt;

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing.handle;
  startup.hStdOutput = write_end.handle;
  startup.hStdError = nothing.handle;
  // Only the helper gets the write end: the pipe ends once the helper's copy closes.
  const HANDLE inherited[] = {write_end.handle, nothing.handle};
  PROCESS_INFORMATION process{};
  std::wstring line = command_line(program->wstring(), arguments);
  if (!start_process(program->wstring(), line, CREATE_NO_WINDOW, startup, inherited, process)) return std::nullopt;
  OwnedHandle process_handle{process.hProcess}, thread_handle{process.hThread};
  ::CloseHandle(write_end.handle);
  write_end.handle = nullptr;

  HelperRun run;
  if (!read_until(read_end.handle, event.handle, deadline, run.output) ||
      ::WaitForSingleObject(process.hProcess, left_until(deadline)) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 1);
    return std::nullopt;
  }
  DWORD exit_code = 0;
  ::GetExitCodeProcess(process.hProcess, &exit_code);
  run.exit_code = exit_code;
  return run;
}

}  // namespace tintorel::platform::windows
