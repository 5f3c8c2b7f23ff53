/*
 * Watches and ends a detached Linux process through /proc and signals, since a process that is not
 * a child cannot be waited for. It also extracts process ids from a launch log.
 */
#include "launched_process.hpp"

#include "eventually.hpp"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>

namespace tintorel::testing {

bool LaunchedProcess::running() const {
  // A process that ended but was not yet collected by its parent counts as ended.
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The name stands in parentheses and may itself hold ")" or spaces, so the last ")" counts: in
  // "42 (a) b) S 1" the state "S" is two places after it.
  const auto after_name = line.rfind(')');
  return after_name != std::string::npos && after_name + 2 < line.size() && line[after_name + 2] != 'Z';
}

std::vector<std::string> LaunchedProcess::command_line() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/cmdline", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> words;
  for (std::size_t start = 0; start < bytes.size();) {
    // Each argument ends in a NUL, so "a\0\0b\0" gives "a", "" and "b".
    const auto end = bytes.find('\0', start);
    words.push_back(bytes.substr(start, end - start));
    start = end == std::string::npos ? bytes.size() : end + 1;
  }
  return words;
}

LaunchedProcess::~LaunchedProcess() {
  ::kill(-pid_, SIGTERM);
  // The wait ends early once the process is gone.
  eventually([this] { return !running(); }, std::chrono::seconds(5));
  ::kill(-pid_, SIGKILL);
}

std::vector<pid_t> standin_pids(const std::string& launch_log) {
  static const std::regex ready(R"(codex-standin: DevTools on .*, pid (\d+))");
  std::vector<pid_t> pids;
  for (std::sregex_iterator match(launch_log.begin(), launch_log.end(), ready), end; match != end; ++match) {
    pids.push_back(static_cast<pid_t>(std::stoi((*match)[1])));
  }
  return pids;
}

}  // namespace tintorel::testing
