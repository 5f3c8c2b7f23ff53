#include "platform/codex_processes.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tintorel::platform {
namespace {

struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> file_id(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

bool starts_with_interpreter_line(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  char first[2] = {};
  return file.read(first, 2) && first[0] == '#' && first[1] == '!';
}

std::vector<std::string> command_line(const std::filesystem::path& process) {
  std::ifstream file(process / "cmdline", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start < bytes.size();) {
    const auto end = bytes.find('\0', start);
    arguments.push_back(bytes.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

// A command-line word names the app only as a path to it (relative to the process's
// own folder when not absolute); a bare name says nothing about which file ran.
bool names_file(const std::string& word, const std::filesystem::path& process, const FileId& app) {
  if (word.find('/') == std::string::npos) return false;
  const std::filesystem::path named = word.starts_with('/') ? std::filesystem::path(word) : process / "cwd" / word;
  return file_id(named) == app;
}

// The app's processes: its executable is the app's file, or the program its command
// line names is (a wrapper that renames itself), or, when the app is a script, the
// script an interpreter runs is.
std::vector<pid_t> app_processes(const std::optional<std::filesystem::path>& app) {
  if (!app) return {};
  const auto app_id = file_id(*app);
  if (!app_id) return {};
  const bool script = starts_with_interpreter_line(*app);
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    pid_t pid = 0;
    const auto [end, parse_error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (parse_error != std::errc() || end != name.data() + name.size() || pid == ::getpid()) continue;
    const auto arguments = command_line(entry.path());
    if (file_id(entry.path() / "exe") == app_id ||
        (!arguments.empty() && names_file(arguments[0], entry.path(), *app_id)) ||
        (script && arguments.size() > 1 && names_file(arguments[1], entry.path(), *app_id))) {
      found.push_back(pid);
    }
  }
  return found;
}

void signal_all(const std::optional<std::filesystem::path>& app, int signal) {
  for (const pid_t pid : app_processes(app)) ::kill(pid, signal);
}

}  // namespace

bool codex_running(const std::optional<std::filesystem::path>& app) { return !app_processes(app).empty(); }

void stop_codex(const std::optional<std::filesystem::path>& app) { signal_all(app, SIGTERM); }

void kill_codex(const std::optional<std::filesystem::path>& app) { signal_all(app, SIGKILL); }

}  // namespace tintorel::platform
