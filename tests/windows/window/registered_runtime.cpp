/*
 * Makes the tests' engine count as the installed WebView2 Runtime by writing its folder into the
 * registry value named by the loader's own constants, and removes that value when the object dies.
 * The same engine can also be loaded directly, to reach the object through which a test controls
 * and inspects it.
 */
#include "registered_runtime.hpp"

#include "shell/webview2/runtime_loader.hpp"

#include <stdexcept>

namespace tintorel::testing {
namespace {

// Writing and deleting must use the same view, or the value would outlive the object. HKCU gets no
// view flag, so 0 leaves the access mask as it is.
REGSAM view_of(HKEY hive) { return hive == HKEY_LOCAL_MACHINE ? KEY_WOW64_32KEY : 0; }

}  // namespace

RegisteredRuntime::RegisteredRuntime(HKEY hive, const std::filesystem::path& folder) : hive_(hive) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(hive, webview2::runtime_client_state_key, 0, nullptr, 0, KEY_SET_VALUE | view_of(hive), nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot register the tests' runtime");
  }
  // A REG_SZ size is in bytes and includes the terminating null: a path of 10 characters is stored
  // as 22 bytes.
  const std::wstring text = folder.wstring();
  ::RegSetValueExW(key, webview2::runtime_folder_value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

// Only the value is deleted; the key stays, even if the constructor created it.
RegisteredRuntime::~RegisteredRuntime() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(hive_, webview2::runtime_client_state_key, 0, KEY_SET_VALUE | view_of(hive_), &key) ==
      ERROR_SUCCESS) {
    ::RegDeleteValueW(key, webview2::runtime_folder_value);
    ::RegCloseKey(key);
  }
}

FakeRuntime& fake_runtime_of_tests() {
  // Loading a DLL that is already loaded returns the same module, and nothing here frees it, so
  // what a test sets on the object is still there at the next call.
  const HMODULE module = ::LoadLibraryW(webview2::engine_library(TINTOREL_FAKE_RUNTIME).c_str());
  if (module == nullptr) throw std::runtime_error("the tests' runtime does not load");
  const auto access =
      reinterpret_cast<FakeRuntimeAccess>(reinterpret_cast<void*>(::GetProcAddress(module, fake_runtime_access)));
  if (access == nullptr) throw std::runtime_error("the loaded engine is not the tests' runtime");
  return *access();
}

}  // namespace tintorel::testing
