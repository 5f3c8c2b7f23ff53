#pragma once

#include <windows.h>

#include <utility>

namespace tintorel::platform::windows {

// A handle of the system closed when the object goes: moved, never copied. Both of the
// system's "no handle" values (nullptr and INVALID_HANDLE_VALUE) are held as they come,
// so that the call that made the handle can be checked as its documentation says.
struct OwnedHandle {
  HANDLE handle = nullptr;

  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE owned) : handle(owned) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      close();
      handle = std::exchange(other.handle, nullptr);
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { close(); }

 private:
  void close() {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
};

}  // namespace tintorel::platform::windows
