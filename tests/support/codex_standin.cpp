#include "codex_standin.hpp"

#include "runtime/poll.hpp"
#include "unused_port.hpp"

#include <chrono>
#include <stdexcept>

namespace tintorel::testing {

std::filesystem::path standin_program() {
  return std::filesystem::path(TINTOREL_SOURCE_DIR) / "tests/codex_standin/codex-standin";
}

std::filesystem::path copy_standin(const std::filesystem::path& folder) {
  // Existing files are not overwritten: copy throws on them, so `folder` must not already hold a
  // copy.
  std::filesystem::copy(standin_program().parent_path(), folder, std::filesystem::copy_options::recursive);
  std::filesystem::copy(std::filesystem::path(TINTOREL_SOURCE_DIR) / "app/codex_page", folder / "page",
                        std::filesystem::copy_options::recursive);
  return folder / standin_program().filename();
}

CodexStandin::CodexStandin(int windows, const std::filesystem::path& program, const std::vector<std::string>& options) {
  // A free port may be taken by another test between being found and being listened
  // on: then the stand-in starts again on another one.
  for (int attempt = 1;; ++attempt) {
    const std::string log = start(windows, program, options);
    if (log.empty()) return;
    // Only a taken port is worth another start, three in all; any other failure throws at once
    // with the output.
    if (!log.contains("EADDRINUSE") || attempt == 3) throw std::runtime_error("the Codex stand-in did not start:\n" + log);
  }
}

std::string CodexStandin::start(int windows, const std::filesystem::path& program,
                                const std::vector<std::string>& options) {
  port_ = unused_port();
  const auto log = dir_ / "codex-standin.log";
  // Removes the log of an earlier attempt, whose lines the wait below could otherwise take for
  // this one's.
  std::filesystem::remove(log);
  std::vector<std::string> command{program.string(), "--remote-debugging-port=" + std::to_string(port_),
                                   "--windows=" + std::to_string(windows)};
  command.insert(command.end(), options.begin(), options.end());
  // On a retry, this assignment also destroys the previous attempt's process object, which stops
  // it.
  process_ = std::make_unique<ChildProcess>(std::move(command), log);
  // It prints one line once its endpoint answers; a stand-in that ended will not.
  const auto started = poll_blocking(std::chrono::seconds(30), std::chrono::milliseconds(50),
                                     [&](std::chrono::milliseconds) -> Look<bool> {
                                       if (read_file(log).find("codex-standin: DevTools on") != std::string::npos) {
                                         return true;
                                       }
                                       // False ends the wait early, so a program that has exited
                                       // does not cost the full 30 seconds.
                                       if (!process_->running()) return false;
                                       return std::unexpected(KeepWaiting{"not yet"});
                                     });
  if (started && *started) return "";
  const std::string output = read_file(log);
  // An empty text means success to the constructor, so a silent failure needs some words.
  return output.empty() ? std::string("(no output)") : output;
}

}  // namespace tintorel::testing
