/*
 * Runs the program under test as a child process, either with input text or on a terminal of its
 * own. Both ways pass the caller's variables through environment(), which fills in just the names
 * the caller left out, so a test's own value wins over the defaults.
 */
#include "tintorel_binary.hpp"

namespace tintorel::testing {
namespace {

// A single quote cannot stand inside single quotes, so it closes the string, adds \' and opens it
// again: it's becomes 'it'\''s'. An empty word becomes '' and so stays an argument.
std::string shell_quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::map<std::string, std::string> TintorelBinary::environment(std::map<std::string, std::string> env) const {
  env.try_emplace("HOME", home_.string());
  env.try_emplace("XDG_CONFIG_HOME", (home_ / "config").string());
  env.try_emplace("XDG_DATA_HOME", (home_ / "data").string());
  env.try_emplace("XDG_STATE_HOME", (home_ / "state").string());
  env.try_emplace("TINTOREL_LOG", "");
  // Not a Codex named in the environment of whoever runs the tests.
  env.try_emplace("TINTOREL_CODEX_EXE", "");
  return env;
}

ProcessResult TintorelBinary::run(const std::vector<std::string>& arguments, std::map<std::string, std::string> env,
                                  const std::string& input, std::chrono::milliseconds timeout) const {
  std::vector<std::string> argv{program_.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run_process(argv, environment(std::move(env)), input, timeout);
}

ProcessResult TintorelBinary::run_on_terminal(const std::vector<std::string>& arguments,
                                              std::map<std::string, std::string> env) const {
  std::string command = shell_quoted(program_.string());
  for (const std::string& argument : arguments) command += " " + shell_quoted(argument);
  // Must come before environment(), which would otherwise put the empty filter there.
  env.try_emplace("TINTOREL_LOG", "warn");
  return run_process({"/usr/bin/script", "--quiet", "--return", "--command", command, "/dev/null"}, environment(std::move(env)));
}

}  // namespace tintorel::testing
