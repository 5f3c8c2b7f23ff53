/*
 * Starts programs for the tests in two ways. run_program feeds and collects the standard streams
 * through pipes and returns once the child has ended, while StartedProgram sends output to a file
 * and keeps the process handle for later waits or a kill. Failures to start are reported as test
 * failures, not exceptions, so callers go on with a default result or an object without a process.
 */
#include "program_run.hpp"

#include "platform/windows/command_line.hpp"
#include "platform/windows/start_process.hpp"
#include "platform/windows/wide_text.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

namespace tintorel::testing {
namespace {

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

// A pipe whose end `inherited` (the child's) is inheritable.
Pipe make_pipe(bool child_reads) {
  // The attributes make both ends inheritable, so this process's own end has the flag taken off
  // again. A child that inherited the write end of its own input would keep that pipe open and not
  // see its end.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  Pipe pipe;
  ::CreatePipe(&pipe.read, &pipe.write, &inheritable, 0);
  ::SetHandleInformation(child_reads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

// Returns when ReadFile fails, as it does once every write end is closed and the pipe is empty.
void drain(HANDLE from, std::string& into) {
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
}

std::wstring command_line(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::wstring> wide;
  for (const auto& argument : arguments) wide.push_back(platform::windows::widen(argument));
  return platform::windows::command_line(program.wstring(), wide);
}

}  // namespace

ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::string& input) {
  Pipe in = make_pipe(true), out = make_pipe(false), err = make_pipe(false);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.read;
  startup.hStdOutput = out.write;
  startup.hStdError = err.write;
  // Not const, because CreateProcessW may write into the command line it is given.
  std::wstring line = command_line(program, arguments);
  PROCESS_INFORMATION process{};
  // The child's ends are closed here right after the start, whether it worked or not. While this
  // process still held out.write or err.write, the drains below would not end.
  const bool started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
  ::CloseHandle(in.read);
  ::CloseHandle(out.write);
  ::CloseHandle(err.write);
  ProgramRun run;
  if (!started) {
    ADD_FAILURE() << "cannot start " << program.string();
    ::CloseHandle(in.write);
    ::CloseHandle(out.read);
    ::CloseHandle(err.read);
    return run;
  }
  // Standard error is read on its own thread, because a child blocked on a full error pipe would
  // not go on to finish its output. Each thread fills its own string, and the join comes before
  // `run` is returned.
  std::thread errors([&] { drain(err.read, run.errors); });
  DWORD written = 0;
  if (!input.empty()) ::WriteFile(in.write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  ::CloseHandle(in.write);
  drain(out.read, run.output);
  errors.join();
  if (::WaitForSingleObject(process.hProcess, 120'000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 1);
    ADD_FAILURE() << program.string() << " did not end within two minutes";
  }
  ::GetExitCodeProcess(process.hProcess, &run.exit_code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  ::CloseHandle(out.read);
  ::CloseHandle(err.read);
  return run;
}

StartedProgram::StartedProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& output) {
  // Sharing for reading and writing lets a test open the file while the program still runs;
  // CREATE_ALWAYS empties an earlier one.
  const platform::windows::OwnedHandle written(::CreateFileW(output.c_str(), GENERIC_WRITE,
                                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (written.handle == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "cannot write " << output.string();
    return;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = written.handle;
  startup.hStdError = written.handle;
  // One handle serves both streams, so the list of handles to pass on has a single entry.
  const HANDLE inherited[] = {written.handle};
  std::wstring line = command_line(program, arguments);
  PROCESS_INFORMATION process{};
  if (!platform::windows::start_process(program.wstring(), line, CREATE_NO_WINDOW, startup, inherited, process)) {
    ADD_FAILURE() << "cannot start " << program.string();
    return;
  }
  process_.handle = process.hProcess;
  ::CloseHandle(process.hThread);
}

StartedProgram::~StartedProgram() {
  // A zero wait only asks whether the process has ended. The null check covers a constructor that
  // returned before it had a process.
  if (process_.handle != nullptr && !wait(std::chrono::milliseconds::zero())) kill();
}

std::optional<unsigned long> StartedProgram::wait(std::chrono::milliseconds limit) {
  // The limit is passed in milliseconds, so 30 s becomes 30000.
  if (::WaitForSingleObject(process_.handle, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return std::nullopt;
  DWORD exit_code = 0;
  ::GetExitCodeProcess(process_.handle, &exit_code);
  return exit_code;
}

void StartedProgram::kill() {
  ::TerminateProcess(process_.handle, 1);
  // TerminateProcess only starts the ending and returns, so the wait is what makes sure the
  // process is gone.
  if (!wait(std::chrono::seconds(30))) ADD_FAILURE() << "a program still runs 30 s after it was ended";
}

}  // namespace tintorel::testing
