#include "platform/windows/helper_process.hpp"

#include <windows.h>

#include <cstdlib>
#include <filesystem>

namespace tintorel::platform::windows {
namespace {

void append_quoted(std::wstring& line, std::wstring_view argument) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; others stay as they are.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');  // before the closing quote
  line += L'"';
}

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

struct OwnedHandle {
  HANDLE handle = nullptr;
  ~OwnedHandle() {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
};

}  // namespace

std::wstring command_line(std::wstring_view program, const std::vector<std::wstring>& arguments) {
  std::wstring line;
  append_quoted(line, program);
  for (const auto& argument : arguments) {
    line += L' ';
    append_quoted(line, argument);
  }
  return line;
}

std::optional<HelperRun> run_helper(std::wstring_view name, const std::vector<std::wstring>& arguments) {
  const auto program = find_on_search_path(name);
  if (!program) return std::nullopt;

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  OwnedHandle read_end, write_end, nothing;
  if (!::CreatePipe(&read_end.handle, &write_end.handle, &inheritable, 0)) return std::nullopt;
  ::SetHandleInformation(read_end.handle, HANDLE_FLAG_INHERIT, 0);
  nothing.handle = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing.handle;
  startup.hStdOutput = write_end.handle;
  startup.hStdError = nothing.handle;
  PROCESS_INFORMATION process{};
  std::wstring line = command_line(program->wstring(), arguments);
  if (!::CreateProcessW(program->c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process)) {
    return std::nullopt;
  }
  OwnedHandle process_handle{process.hProcess}, thread_handle{process.hThread};
  ::CloseHandle(write_end.handle);  // the pipe ends when the helper's copy closes
  write_end.handle = nullptr;

  HelperRun run;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(read_end.handle, buffer, sizeof buffer, &got, nullptr) && got > 0) run.output.append(buffer, got);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  ::GetExitCodeProcess(process.hProcess, &exit_code);
  run.exit_code = exit_code;
  return run;
}

}  // namespace tintorel::platform::windows
