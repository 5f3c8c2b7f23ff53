#include "platform/detached_process.hpp"

#include "result.hpp"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tintorel::platform {
namespace {

// Only async-signal-safe calls from here on: the process forked from a threaded one.
[[noreturn]] void fail_in_child(int report) {
  const int error = errno;
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

// The started program's side of the double fork: a new session with no controlling
// terminal, standard input from /dev/null, the two outputs, the default signal mask and
// no other descriptor of ours.
[[noreturn]] void exec_in_grandchild(char* const* argv, int output, int errors, int report) {
  ::setsid();
  const int nothing = ::open("/dev/null", O_RDONLY);
  if (nothing < 0 || ::dup2(nothing, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(errors, 2) < 0) fail_in_child(report);
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execv(argv[0], argv);
  fail_in_child(report);
}

}  // namespace

// Forks twice so that the program is adopted by init at once: it is never a child of
// ours that would stay a zombie after it ends. A pipe closed on exec carries the
// reason back when the program could not be started.
Result<void> start_detached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const AppendFile& output, const AppendFile& errors) {
  std::vector<std::string> words = {program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return std::unexpected(std::generic_category().message(errno));
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    const pid_t grandchild = ::fork();
    if (grandchild < 0) fail_in_child(report[1]);
    if (grandchild == 0) exec_in_grandchild(argv.data(), output.handle(), errors.handle(), report[1]);
    ::_exit(0);
  }
  ::close(report[1]);
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    return std::unexpected(std::generic_category().message(error));
  }
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got == sizeof error) return std::unexpected(std::generic_category().message(error));
  return {};
}

}  // namespace tintorel::platform
