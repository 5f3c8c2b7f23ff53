#pragma once

// The WebView2 Runtime's engine as the window's tests provide it: a DLL of ours
// (EmbeddedBrowserWebView.dll in a runtime folder) that exports the engine's entry
// point, records what it is asked and hands back objects of its own. A test reaches
// the loaded DLL through fake_runtime(), which it exports too.

#include <windows.h>

#include <string>
#include <vector>

namespace tintorel::testing {

struct EnvironmentRequest {
  bool check_running_instance = false;
  int runtime_type = -1;
  std::wstring user_data_folder;
  bool with_options = false;
};

class FakeRuntime {
 public:
  // Forgets every call and failure.
  virtual void reset() = 0;
  // The entry point returns `result` from now on (S_OK: it starts).
  virtual void fail_entry(HRESULT result) = 0;
  // The entry point's calls, in order.
  virtual std::vector<EnvironmentRequest> environment_requests() = 0;

 protected:
  ~FakeRuntime() = default;
};

using FakeRuntimeAccess = FakeRuntime* (*)();
inline constexpr const char* fake_runtime_access = "fake_runtime";

}  // namespace tintorel::testing
