#pragma once

#include "result.hpp"
#include "shell/webview2/webview2_interfaces.hpp"

#include <filesystem>
#include <functional>
#include <optional>

namespace tintorel::webview2 {

// Where the installed WebView2 Runtime keeps its folder (whose last component is its
// version): a value of the runtime's updater, in HKLM (its 32-bit view) or in HKCU.
inline constexpr const wchar_t* runtime_client_state_key =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr const wchar_t* runtime_folder_value = L"EBWebView";

// The runtime's engine, relative to its folder, for this program's architecture.
std::filesystem::path engine_library(const std::filesystem::path& runtime_folder);

// The folder of the installed runtime whose engine is there: HKLM's first, then HKCU's.
std::optional<std::filesystem::path> installed_runtime();

// Called once with the outcome of starting the environment: S_OK and the environment,
// or the runtime's failure and null.
using EnvironmentStarted = std::function<void(HRESULT, ICoreWebView2Environment*)>;

// Loads the installed runtime's engine and starts its environment with its user data
// in `user_data` (a writable folder, created when missing). `started` is called later,
// through the calling thread's message loop, or at once when the runtime answers at
// once. The error is the sentence for the log: no runtime, or why it did not start.
Result<void> start_environment(const std::filesystem::path& user_data, EnvironmentStarted started);

}  // namespace tintorel::webview2
