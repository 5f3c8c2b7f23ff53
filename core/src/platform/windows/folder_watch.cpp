#include "platform/folder_watch.hpp"

#include "platform/windows/last_error.hpp"

#include <fmt/format.h>
#include <windows.h>

#include <array>
#include <set>

namespace tintorel::platform {

// ReadDirectoryChangesW over the folder and its subfolders, one read always pending.
// An entry it names waits in `pending` while a writer still has it open (opening it
// without sharing write access fails), so that it is told once its writer closes it.
struct FolderWatch::State {
  std::filesystem::path folder;
  HANDLE directory = INVALID_HANDLE_VALUE;
  HANDLE event = nullptr;
  OVERLAPPED read{};
  alignas(DWORD) std::array<std::byte, 64 * 1024> buffer{};
  std::set<std::filesystem::path> pending;

  ~State() {
    if (directory != INVALID_HANDLE_VALUE) {
      ::CancelIoEx(directory, &read);
      DWORD ignored = 0;
      ::GetOverlappedResult(directory, &read, &ignored, TRUE);  // the buffer stays ours until the read is over
      ::CloseHandle(directory);
    }
    if (event != nullptr) ::CloseHandle(event);
  }

  bool start_read() {
    read = OVERLAPPED{};
    read.hEvent = event;
    constexpr DWORD wanted = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                             FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;
    return ::ReadDirectoryChangesW(directory, buffer.data(), static_cast<DWORD>(buffer.size()), TRUE, wanted, nullptr,
                                   &read, nullptr) != FALSE;
  }

  // The entries of a completed read into `pending`; a read the buffer could not hold
  // names the folder itself.
  void take_read(DWORD bytes) {
    if (bytes == 0) {
      pending.insert(".");
      return;
    }
    for (std::size_t offset = 0;;) {
      const auto* entry = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer.data() + offset);
      pending.insert(std::filesystem::path(std::wstring(entry->FileName, entry->FileNameLength / sizeof(wchar_t))));
      if (entry->NextEntryOffset == 0) return;
      offset += entry->NextEntryOffset;
    }
  }

  // Whether nobody has the entry open for writing; a missing entry or a folder counts.
  bool settled(const std::filesystem::path& entry) const {
    const std::filesystem::path whole = folder / entry;
    const HANDLE file = ::CreateFileW(whole.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      ::CloseHandle(file);
      return true;
    }
    return ::GetLastError() != ERROR_SHARING_VIOLATION;
  }

  std::vector<std::filesystem::path> settled_entries() {
    std::vector<std::filesystem::path> told;
    for (auto entry = pending.begin(); entry != pending.end();) {
      if (settled(*entry)) {
        told.push_back(*entry);
        entry = pending.erase(entry);
      } else {
        ++entry;
      }
    }
    return told;
  }
};

FolderWatch::FolderWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}
FolderWatch::FolderWatch(FolderWatch&&) noexcept = default;
FolderWatch& FolderWatch::operator=(FolderWatch&&) noexcept = default;
FolderWatch::~FolderWatch() = default;

Result<FolderWatch> FolderWatch::open(const std::filesystem::path& folder) {
  auto state = std::make_unique<State>();
  state->folder = folder;
  state->directory = ::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (state->directory == INVALID_HANDLE_VALUE) {
    return std::unexpected(fmt::format("cannot watch {}: {}", folder.string(), windows::last_error_text()));
  }
  state->event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (state->event == nullptr || !state->start_read()) {
    return std::unexpected(fmt::format("cannot watch {}: {}", folder.string(), windows::last_error_text()));
  }
  return FolderWatch(std::move(state));
}

Result<std::vector<std::filesystem::path>> FolderWatch::changes(std::chrono::milliseconds limit) {
  State& state = *state_;
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(limit.count());
  for (;;) {
    const ULONGLONG now = ::GetTickCount64();
    const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    // While an entry waits for its writer, look again every 25 ms.
    const DWORD wait = state.pending.empty() ? left : std::min<DWORD>(left, 25);
    if (::WaitForSingleObject(state.event, wait) == WAIT_OBJECT_0) {
      DWORD bytes = 0;
      if (!::GetOverlappedResult(state.directory, &state.read, &bytes, FALSE)) {
        return std::unexpected(fmt::format("watching {}: {}", state.folder.string(), windows::last_error_text()));
      }
      state.take_read(bytes);
      if (!state.start_read()) {
        return std::unexpected(fmt::format("watching {}: {}", state.folder.string(), windows::last_error_text()));
      }
    }
    auto told = state.settled_entries();
    if (!told.empty() || ::GetTickCount64() >= deadline) return told;
  }
}

}  // namespace tintorel::platform
