/*
 * Spawns a program as the leader of a new process group and later ends that whole group. The
 * group's id equals the program's process id, so the one stored id serves both for waiting and for
 * signalling. Both running() and stop() may collect the exit status, and ended_ makes sure that it
 * is collected only once.
 */
#include "platform/child_process.hpp"

#include "runtime/poll.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace tintorel::platform {

Result<std::unique_ptr<ChildProcess>> ChildProcess::start(const std::filesystem::path& program,
                                                          const std::vector<std::string>& arguments,
                                                          const std::filesystem::path& log) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  // Opened in the child for the program: with close-on-exec the program would start
  // without a standard output, and the next file it opened would take its place.
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // File actions run in the order added, so descriptor 1 is already the log when 2 becomes its
  // copy.
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group numbered like the child; stop() depends on this.
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t id = 0;
  const int error = posix_spawnp(&id, program.c_str(), &files, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (error != 0) return std::unexpected(std::string(std::strerror(error)));
  return std::unique_ptr<ChildProcess>(new ChildProcess(id));
}

bool ChildProcess::running() {
  if (!ended_ && ::waitpid(static_cast<pid_t>(id_), &status_, WNOHANG) == id_) ended_ = true;
  return !ended_;
}

int ChildProcess::stop(std::chrono::milliseconds grace) {
  if (!stopped_) {
    stopped_ = true;
    // A negative id addresses the whole group: for program 500, kill(-500, ...) also reaches its
    // children that stayed in the group.
    const auto group = static_cast<pid_t>(-id_);
    ::kill(group, SIGTERM);
    poll_blocking(grace, std::chrono::milliseconds(20), [this](std::chrono::milliseconds) -> Look<void> {
      if (running()) return std::unexpected(KeepWaiting{"the program still runs"});
      return {};
    });
    ::kill(group, SIGKILL);
    // Blocks only when the polling above has not already collected the program.
    if (!ended_ && ::waitpid(static_cast<pid_t>(id_), &status_, 0) == id_) ended_ = true;
  }
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

ChildProcess::~ChildProcess() { stop(std::chrono::seconds(2)); }

}  // namespace tintorel::platform
