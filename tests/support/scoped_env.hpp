#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace tintorel::testing {

// Sets the environment variable `name`, or with nullopt unsets it (Windows: an empty
// value unsets it too).
inline void set_environment_variable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  ::_putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

// Environment variables set (or, given nullopt, unset) for the life of the object, then
// put back as they were. Tests that use it must not run threads that read them.
class ScopedEnv {
 public:
  explicit ScopedEnv(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
      set(name, value);
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) set(name, value);
  }
  // The same for a set of values to set, e.g. a TintorelBinary's environment.
  static ScopedEnv setting(const std::map<std::string, std::string>& values) {
    return ScopedEnv(std::map<std::string, std::optional<std::string>>(values.begin(), values.end()));
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  static void set(const std::string& name, const std::optional<std::string>& value) {
    set_environment_variable(name, value);
  }

  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace tintorel::testing
