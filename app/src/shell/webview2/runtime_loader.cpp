/*
 * Finds the installed WebView2 Runtime through the registry, loads its engine library and asks it
 * for an environment. start_environment takes the folder from installed_runtime, which accepts a
 * registry value only when engine_library names a real file under it. Problems found before or
 * during the request come back as an error text, while the outcome of an accepted request reaches
 * the `started` callback.
 */
#include "shell/webview2/runtime_loader.hpp"

#include "shell/webview2/com_callback.hpp"

#include <fmt/format.h>

#include <string>
#include <system_error>

namespace tintorel::webview2 {
namespace {

#if defined(__aarch64__)
// The folder name must match the architecture of this build, because a process cannot load a DLL
// made for another one.
constexpr const wchar_t* architecture = L"arm64";
#elif defined(__x86_64__)
constexpr const wchar_t* architecture = L"x64";
#else
constexpr const wchar_t* architecture = L"x86";
#endif

std::optional<std::wstring> registry_text(HKEY hive, REGSAM view) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(hive, runtime_client_state_key, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Sizes here are in bytes: 260 characters offer 520. If the value needs 600 bytes, the next try
  // has 600 / 2 + 1 = 301 characters.
  std::wstring text(MAX_PATH, L'\0');
  DWORD type = 0;
  for (;;) {
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LSTATUS status = ::RegQueryValueExW(key, runtime_folder_value, nullptr, &type,
                                              reinterpret_cast<BYTE*>(text.data()), &size);
    if (status == ERROR_MORE_DATA) {
      text.resize(size / sizeof(wchar_t) + 1);
      continue;
    }
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    // The stored size may or may not count a terminating null, so the text is cut to what was read
    // and trailing nulls are dropped; one left in would end the path early.
    text.resize(size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
  }
}

std::string hresult_text(HRESULT result) { return fmt::format("0x{:08X}", static_cast<unsigned long>(result)); }

}  // namespace

std::filesystem::path engine_library(const std::filesystem::path& runtime_folder) {
  return runtime_folder / L"EBWebView" / architecture / L"EmbeddedBrowserWebView.dll";
}

std::optional<std::filesystem::path> installed_runtime() {
  const std::pair<HKEY, REGSAM> places[] = {{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY}, {HKEY_CURRENT_USER, 0}};
  for (const auto& [hive, view] : places) {
    const auto folder = registry_text(hive, view);
    std::error_code error;
    // The error_code overload does not throw, so a folder that is gone or unreadable just moves
    // the search to the next hive.
    if (folder && !folder->empty() && std::filesystem::is_regular_file(engine_library(*folder), error)) return *folder;
  }
  return std::nullopt;
}

Result<void> start_environment(const std::filesystem::path& user_data, EnvironmentStarted started) {
  const auto runtime = installed_runtime();
  if (!runtime) return std::unexpected(std::string("the WebView2 Runtime is not installed"));
  const auto engine = engine_library(*runtime);
  // The engine stays loaded for the life of the process.
  const HMODULE module = ::LoadLibraryW(engine.c_str());
  if (module == nullptr) {
    return std::unexpected(fmt::format("the WebView2 Runtime's engine ({}) did not load: error {}", engine.string(),
                                       ::GetLastError()));
  }
  const auto entry = reinterpret_cast<CreateEnvironmentEntry>(
      reinterpret_cast<void*>(::GetProcAddress(module, create_environment_entry)));
  if (entry == nullptr) {
    return std::unexpected(fmt::format("the WebView2 Runtime's engine ({}) has no {}", engine.string(),
                                       create_environment_entry));
  }
  std::error_code error;
  // An existing folder is no error, so only `error` is tested, not the returned bool.
  std::filesystem::create_directories(user_data, error);
  if (error) {
    return std::unexpected(fmt::format("the web view's data folder {}: {}", user_data.string(), error.message()));
  }
  auto* handler = Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::make(
      iid_environment_completed_handler, [started = std::move(started)](HRESULT result, ICoreWebView2Environment* environment) {
        // On failure the receiver gets null whatever the runtime passed.
        started(result, SUCCEEDED(result) ? environment : nullptr);
        return S_OK;
      });
  const HRESULT result = entry(true, 0, user_data.c_str(), nullptr, handler);
  // Drops this function's own reference; by COM's rules the runtime holds another while it still
  // needs the handler.
  handler->table->Release(handler);
  if (FAILED(result)) {
    return std::unexpected(fmt::format("the WebView2 Runtime {} did not start: HRESULT {}", runtime->filename().string(),
                                       hresult_text(result)));
  }
  return {};
}

}  // namespace tintorel::webview2
