#include "platform/detached_process.hpp"

#include "result.hpp"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

namespace tintorel::platform {
namespace {

// What the two forked processes tell the caller through the report pipe: the middle
// one the started program's id, the program's own one why it could not be started.
// Each is one write of less than PIPE_BUF bytes, so the two never mix.
struct Report {
  enum Kind : int { started, failed } kind;
  int value;
};

// Only async-signal-safe calls from here on: the process forked from a threaded one.
void send_report(int pipe, Report::Kind kind, int value) {
  const Report message{kind, value};
  (void)!::write(pipe, &message, sizeof message);
}

[[noreturn]] void fail_in_child(int pipe) {
  send_report(pipe, Report::failed, errno);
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
// ours that would stay a zombie after it ends. A pipe closed on exec carries back the
// program's id, and the reason when it could not be started.
Result<int> start_detached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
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
    send_report(report[1], Report::started, grandchild);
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
  // Until both forked processes have closed their end: the middle one by exiting, the
  // program by its exec or its failure.
  std::optional<int> started;
  std::optional<int> failed;
  Report message{};
  for (ssize_t got = 0; (got = ::read(report[0], &message, sizeof message)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got != sizeof message) break;
    (message.kind == Report::started ? started : failed) = message.value;
  }
  ::close(report[0]);
  if (failed) return std::unexpected(std::generic_category().message(*failed));
  if (!started) return std::unexpected("the program could not be started");
  return *started;
}

}  // namespace tintorel::platform
