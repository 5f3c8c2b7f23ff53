#pragma once

#include "fake_runtime.hpp"

#include <filesystem>

namespace tintorel::testing {

// The tests' runtime (fake_runtime.cpp) registered as the installed WebView2 Runtime in
// `hive` (HKLM in its 32-bit view, as the runtime's installer writes it, or HKCU) for
// the life of the object.
class RegisteredRuntime {
 public:
  explicit RegisteredRuntime(HKEY hive, const std::filesystem::path& folder = TINTOREL_FAKE_RUNTIME);
  ~RegisteredRuntime();
  RegisteredRuntime(const RegisteredRuntime&) = delete;
  RegisteredRuntime& operator=(const RegisteredRuntime&) = delete;

 private:
  HKEY hive_;
};

// The tests' runtime, loaded into this process as the window loads it.
FakeRuntime& fake_runtime_of_tests();

}  // namespace tintorel::testing
