#include "platform/detached_process.hpp"

#include "platform/windows/command_line.hpp"
#include "platform/windows/start_process.hpp"
#include "platform/windows/wide_text.hpp"
#include "result.hpp"

#include <windows.h>

#include <system_error>

namespace tintorel::platform {

Result<int> start_detached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const AppendFile& output, const AppendFile& errors) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = output.handle();
  startup.hStdError = errors.handle();

  std::vector<std::wstring> wide_arguments;
  for (const auto& argument : arguments) wide_arguments.push_back(windows::widen(argument));
  std::wstring line = windows::command_line(program.wstring(), wide_arguments);
  // The program inherits its two log handles and nothing else: a helper's pipe open
  // at this moment would otherwise stay open in it and that helper's run never end.
  const HANDLE inherited[] = {output.handle(), errors.handle()};
  PROCESS_INFORMATION process{};
  if (!windows::start_process(program.wstring(), line, DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, startup, inherited,
                              process)) {
    return std::unexpected(std::system_category().message(static_cast<int>(::GetLastError())));
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(process.dwProcessId);
}

}  // namespace tintorel::platform
