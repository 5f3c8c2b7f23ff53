/*
 * Starts a process that inherits a chosen set of handles. start_process removes duplicates from
 * them, names them in a HandleList, marks them inheritable just around CreateProcessW and then
 * clears the mark. Without handles it makes a plain start with inheritance off.
 */
#include "platform/windows/start_process.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tintorel::platform::windows {
namespace {

// The attribute list naming the handles a new process inherits; `handles` must
// outlive it, the list points into it.
class HandleList {
 public:
  explicit HandleList(std::vector<HANDLE>& handles) {
    // The first call is expected to fail: it only reports how many bytes a list with one attribute
    // needs. The second builds the list in the buffer.
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    const auto list = attributes();
    if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    // Noted before the handles are added, so that the destructor deletes the list even if that
    // step fails.
    initialized_ = true;
    ready_ = ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                         handles.size() * sizeof(HANDLE), nullptr, nullptr) != FALSE;
  }
  ~HandleList() {
    if (initialized_) ::DeleteProcThreadAttributeList(attributes());
  }
  // The list lives in buffer_, and a copy would have it deleted twice.
  HandleList(const HandleList&) = delete;
  HandleList& operator=(const HandleList&) = delete;

  bool ready() const { return ready_; }
  LPPROC_THREAD_ATTRIBUTE_LIST attributes() {
    return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
  }

 private:
  std::vector<std::byte> buffer_;
  bool initialized_ = false;
  bool ready_ = false;
};

void set_inheritable(std::span<const HANDLE> handles, bool inheritable) {
  for (const HANDLE handle : handles) {
    ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, inheritable ? HANDLE_FLAG_INHERIT : 0);
  }
}

}  // namespace

bool start_process(const std::wstring& program, std::wstring& line, DWORD flags, const STARTUPINFOW& startup,
                   std::span<const HANDLE> inherited, PROCESS_INFORMATION& process) {
  // The list refuses a handle named twice (standard input and error may share one).
  std::vector<HANDLE> handles(inherited.begin(), inherited.end());
  // unique drops only neighbours, hence the sort: {8, 4, 8} becomes {4, 8}.
  std::ranges::sort(handles);
  handles.erase(std::ranges::unique(handles).begin(), handles.end());
  if (handles.empty()) {
    STARTUPINFOW plain = startup;
    return ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &plain,
                            &process) != FALSE;
  }

  HandleList list(handles);
  if (!list.ready()) return false;
  STARTUPINFOEXW extended{};
  extended.StartupInfo = startup;
  // The larger size goes with EXTENDED_STARTUPINFO_PRESENT; the caller's cb covers only the plain
  // structure.
  extended.StartupInfo.cb = sizeof extended;
  extended.lpAttributeList = list.attributes();
  // Being in the list is not enough: each handle must itself be inheritable when the process is
  // created.
  set_inheritable(handles, true);
  const bool started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        flags | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                        &extended.StartupInfo, &process) != FALSE;
  // Kept aside because clearing the marks can overwrite the error the caller is to read.
  const DWORD reason = ::GetLastError();
  set_inheritable(handles, false);
  ::SetLastError(reason);
  return started;
}

}  // namespace tintorel::platform::windows
