#include "platform/windows/shell_link.hpp"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <system_error>

namespace tintorel::platform::windows {
namespace {

using Microsoft::WRL::ComPtr;

std::string reason(HRESULT result) { return std::system_category().message(static_cast<int>(result)); }

// COM on this thread for as long as it lives; a thread that has it already (in either
// apartment) keeps it as it is. The multithreaded one, which the ShellLink object
// allows: the blocking pool's threads run no message loop for a single-threaded one,
// and under Wine a single-threaded one left the program's standard output open after
// the program had ended.
class ComOnThread {
 public:
  ComOnThread() : result_(::CoInitializeEx(nullptr, COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComOnThread() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComOnThread(const ComOnThread&) = delete;
  ComOnThread& operator=(const ComOnThread&) = delete;

  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

HRESULT save_link(const std::filesystem::path& file, const ShellLink& link) {
  ComPtr<IShellLinkW> shortcut;
  HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&shortcut));
  if (SUCCEEDED(result)) result = shortcut->SetPath(link.target.c_str());
  if (SUCCEEDED(result)) result = shortcut->SetArguments(link.arguments.c_str());
  if (SUCCEEDED(result)) result = shortcut->SetDescription(link.description.c_str());
  ComPtr<IPersistFile> persisted;
  if (SUCCEEDED(result)) result = shortcut.As(&persisted);
  if (SUCCEEDED(result)) result = persisted->Save(file.c_str(), TRUE);
  return result;
}

}  // namespace

Result<void> write_shell_link(const std::filesystem::path& file, const ShellLink& link) {
  const auto failed = [&file](const std::string& why) {
    return std::unexpected("write the shortcut " + file.string() + ": " + why);
  };
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return failed(error.message());
  const ComOnThread com;
  if (!com.usable()) return failed(reason(com.result()));
  if (const HRESULT saved = save_link(file, link); FAILED(saved)) return failed(reason(saved));
  return {};
}

}  // namespace tintorel::platform::windows
