#include "tintorel_binary.hpp"

namespace tintorel::testing {

ProcessResult TintorelBinary::run(const std::vector<std::string>& arguments, std::map<std::string, std::string> env,
                                  const std::string& input, std::chrono::milliseconds timeout) const {
  std::vector<std::string> argv{TINTOREL_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  env.try_emplace("HOME", home_.string());
  env.try_emplace("XDG_CONFIG_HOME", (home_ / "config").string());
  env.try_emplace("XDG_DATA_HOME", (home_ / "data").string());
  env.try_emplace("XDG_STATE_HOME", (home_ / "state").string());
  env.try_emplace("TINTOREL_LOG", "");
  return run_process(argv, env, input, timeout);
}

}  // namespace tintorel::testing
