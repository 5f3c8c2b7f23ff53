#pragma once

// The WebView2 Runtime's engine as the window's tests provide it: a DLL of ours
// (EmbeddedBrowserWebView.dll in a runtime folder) that exports the engine's entry
// point, records what it is asked and hands back objects of its own, through which a
// test plays the page: its requests, navigations, new windows and messages. A test
// reaches the loaded DLL through fake_runtime(), which it exports too.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tintorel::testing {

struct EnvironmentRequest {
  bool check_running_instance = false;
  int runtime_type = -1;
  std::wstring user_data_folder;
  bool with_options = false;
};

// What the window answered a request of the page with.
struct ServedResponse {
  int status = 0;
  std::wstring reason;
  std::wstring headers;  // "Name: value" lines joined by CRLF
  std::string body;
};

// What the window did to the web view, as the runtime saw it.
struct ViewRecord {
  HWND parent = nullptr;
  bool visible = false;
  RECT bounds{};
  std::optional<COLORREF> background;  // the default background colour, alpha left out
  bool dev_tools = true;
  bool host_objects = true;
  std::vector<std::wstring> resource_filters;
  std::vector<std::wstring> navigations;  // Navigate's addresses
  std::vector<std::wstring> scripts;      // scripts run at each document's creation
  std::vector<std::wstring> posted;       // messages posted to the page as JSON
  bool closed = false;
};

class FakeRuntime {
 public:
  // Forgets every call and failure.
  virtual void reset() = 0;
  // The entry point returns `result` from now on (S_OK: it starts).
  virtual void fail_entry(HRESULT result) = 0;
  // The environment's completion reports `result` from now on (S_OK: it starts).
  virtual void fail_environment(HRESULT result) = 0;
  // The entry point's calls, in order.
  virtual std::vector<EnvironmentRequest> environment_requests() = 0;
  // Whether the window has created its web view.
  virtual bool has_view() = 0;
  virtual ViewRecord view() = 0;

  // The page at work, on the window's thread (waiting for it), once the view exists:
  // the answer to a GET of `uri` (none when the window left it unanswered);
  virtual std::optional<ServedResponse> request(const std::wstring& uri) = 0;
  // whether the window cancelled a navigation of the top frame to `uri`;
  virtual bool navigate(const std::wstring& uri) = 0;
  // whether the window took over a new window's request for `uri` (so none opens);
  virtual bool open_window(const std::wstring& uri, bool by_user) = 0;
  // a message of the document at `source` (its JSON text) to the window.
  virtual void message(const std::wstring& source, const std::wstring& json) = 0;

 protected:
  ~FakeRuntime() = default;
};

using FakeRuntimeAccess = FakeRuntime* (*)();
inline constexpr const char* fake_runtime_access = "fake_runtime";

}  // namespace tintorel::testing
