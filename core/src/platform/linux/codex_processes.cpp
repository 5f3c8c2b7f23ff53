#include "platform/codex_processes.hpp"

#include "platform/atomic_write.hpp"
#include "platform/search_path.hpp"
#include "platform/whole_file.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tintorel::platform {
namespace {

namespace fs = std::filesystem;

struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};

// The file a path names; with `follow` false, a symbolic link itself.
std::optional<FileId> file_id(const fs::path& path, bool follow = true) {
  struct stat info {};
  if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

// Files under /proc tell no size: read to the end. A process that ends meanwhile makes
// the read fail (ESRCH), and what was read so far is all there is; a stream would throw.
std::string read_proc_file(const fs::path& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return {};
  std::string text;
  char buffer[4096];
  for (ssize_t got = 0; (got = ::read(file, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(file);
  return text;
}

std::vector<std::string> command_line(const fs::path& process) {
  const std::string bytes = read_proc_file(process / "cmdline");
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start < bytes.size();) {
    const auto end = bytes.find('\0', start);
    arguments.push_back(bytes.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

// From /proc/PID/stat: whether the process has ended (a zombie its parent has not yet
// collected), its session, and when it started (clock ticks since boot, the same
// across exec), which tells it from a later process given its id.
struct ProcessStat {
  bool ended = false;
  pid_t session = 0;
  unsigned long long start_time = 0;
};

std::optional<ProcessStat> process_stat(const fs::path& process) {
  const std::string text = read_proc_file(process / "stat");
  const auto name_end = text.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  // The fields after the name start with the third: state, ppid, pgrp, session, ...
  std::istringstream rest(text.substr(name_end + 1));
  std::vector<std::string> fields{std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
  if (fields.size() < 20) return std::nullopt;
  ProcessStat info;
  info.ended = fields[0] == "Z";
  std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), info.session);
  std::from_chars(fields[19].data(), fields[19].data() + fields[19].size(), info.start_time);
  return info;
}

// The launch record: "PID START_TIME".
struct Launched {
  pid_t pid = 0;
  unsigned long long start_time = 0;
};

std::optional<Launched> read_launch_record(const std::optional<fs::path>& record) {
  if (!record) return std::nullopt;
  const auto text = read_whole_file(*record);
  if (!text) return std::nullopt;
  std::istringstream words(*text);
  Launched launched;
  if (!(words >> launched.pid >> launched.start_time) || launched.pid <= 0) return std::nullopt;
  return launched;
}

fs::path find_on_search_path(const std::string& name) {
  for (const fs::path& folder : search_path_folders()) {
    const fs::path candidate = folder / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The interpreter a script's #! line names, and at which word of the interpreter's
// command line the script then stands: the line may pass the interpreter one argument
// before it.
struct Interpreter {
  FileId program;
  std::size_t script_word = 1;
};

std::optional<Interpreter> script_interpreter(const fs::path& script) {
  std::ifstream file(script, std::ios::binary);
  std::string line;
  if (!std::getline(file, line) || !line.starts_with("#!")) return std::nullopt;
  std::istringstream words(line.substr(2));
  std::vector<std::string> parts{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
  if (parts.empty()) return std::nullopt;
  fs::path program = parts[0];
  std::size_t arguments = parts.size() - 1;
  // env runs NAME with the script, and is gone from the command line by then.
  if (program.filename() == "env" && parts.size() == 2) {
    program = find_on_search_path(parts[1]);
    arguments = 0;
  }
  const auto id = file_id(program);
  if (!id) return std::nullopt;
  return Interpreter{*id, arguments > 0 ? 2u : 1u};
}

// The inodes of the sockets listening on the port, over IPv4 and IPv6.
std::set<std::string> listening_sockets(std::uint16_t port) {
  std::set<std::string> inodes;
  const std::string local_port = fmt::format(":{:04X}", port);
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::istringstream lines(read_proc_file(table));
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::vector<std::string> fields{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
      // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
      if (fields.size() > 9 && fields[1].ends_with(local_port) && fields[3] == "0A") inodes.insert(fields[9]);
    }
  }
  return inodes;
}

bool owns_socket(const fs::path& process, const std::set<std::string>& inodes) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(process / "fd", error)) {
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (target.starts_with("socket:[") && inodes.contains(target.substr(8, target.size() - 9))) return true;
  }
  return false;
}

// What tells Codex's processes apart, worked out once for a look over all processes.
class CodexSigns {
 public:
  explicit CodexSigns(const CodexIdentity& codex) {
    if (codex.app) {
      std::error_code error;
      app_is_link_ = fs::is_symlink(*codex.app, error);
      app_ = file_id(*codex.app, !app_is_link_);
      if (app_ && !app_is_link_) interpreter_ = script_interpreter(*codex.app);
    }
    launched_ = read_launch_record(codex.launch_record);
    if (launched_) {
      const auto leader = process_stat(fs::path("/proc") / std::to_string(launched_->pid));
      launched_lives_ = leader && !leader->ended && leader->start_time == launched_->start_time;
      if (!launched_lives_ && codex.devtools_port) devtools_sockets_ = listening_sockets(*codex.devtools_port);
    }
  }

  bool is_codex(const fs::path& process) const {
    struct stat owner {};
    if (::stat(process.c_str(), &owner) != 0 || owner.st_uid != ::geteuid()) return false;
    const auto info = process_stat(process);
    if (!info || info->ended) return false;
    return started_here(process, *info) || runs_app(process);
  }

 private:
  bool started_here(const fs::path& process, const ProcessStat& info) const {
    if (!launched_ || info.session != launched_->pid) return false;
    return launched_lives_ || owns_socket(process, devtools_sockets_);
  }

  bool runs_app(const fs::path& process) const {
    if (!app_) return false;
    const auto executable = file_id(process / "exe");
    if (!app_is_link_ && executable == app_) return true;
    const auto arguments = command_line(process);
    if (!arguments.empty() && names_app(arguments[0], process)) return true;
    return interpreter_ && executable == interpreter_->program && arguments.size() > interpreter_->script_word &&
           names_app(arguments[interpreter_->script_word], process);
  }

  // A command-line word names the app only as a path to it (relative to the process's
  // own folder when not absolute); a bare name says nothing about which file ran.
  bool names_app(const std::string& word, const fs::path& process) const {
    if (word.find('/') == std::string::npos) return false;
    const fs::path named = word.starts_with('/') ? fs::path(word) : process / "cwd" / word;
    return file_id(named, !app_is_link_) == app_;
  }

  std::optional<FileId> app_;
  bool app_is_link_ = false;
  std::optional<Interpreter> interpreter_;
  std::optional<Launched> launched_;
  bool launched_lives_ = false;
  std::set<std::string> devtools_sockets_;
};

std::optional<pid_t> process_id(const fs::path& entry) {
  const std::string name = entry.filename().string();
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || end != name.data() + name.size() || pid == ::getpid()) return std::nullopt;
  return pid;
}

// Each process is held by a pidfd before it is looked at: the signal reaches the
// process that was looked at or, if that one has ended, nothing. (Called through
// syscall: glibc 2.36 declares the wrappers without C linkage for C++.)
void signal_all(const CodexIdentity& codex, int signal) {
  const CodexSigns signs(codex);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const auto pid = process_id(entry.path());
    if (!pid) continue;
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, *pid, 0));
    if (handle < 0) continue;
    if (signs.is_codex(entry.path())) ::syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0);
    ::close(handle);
  }
}

}  // namespace

bool codex_running(const CodexIdentity& codex) {
  const CodexSigns signs(codex);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    if (process_id(entry.path()) && signs.is_codex(entry.path())) return true;
  }
  return false;
}

void stop_codex(const CodexIdentity& codex) { signal_all(codex, SIGTERM); }

void kill_codex(const CodexIdentity& codex) { signal_all(codex, SIGKILL); }

// The start time comes from the process itself; one that has already ended is not
// recorded.
void record_launched_codex(int process_id, const fs::path& record) {
  const auto info = process_stat(fs::path("/proc") / std::to_string(process_id));
  if (!info) return;
  (void)write_atomically(record, fmt::format("{} {}\n", process_id, info->start_time));
}

}  // namespace tintorel::platform
