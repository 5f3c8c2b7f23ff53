#include "platform/stop_request.hpp"

#include <windows.h>

namespace tintorel::platform {
namespace {

// A manual-reset event, set once for the process's life.
HANDLE stop_event() {
  static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

BOOL WINAPI on_console_event(DWORD) {
  ::SetEvent(stop_event());
  return TRUE;
}

}  // namespace

void prepare_stop_requests() {
  stop_event();
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

void wait_for_stop() { ::WaitForSingleObject(stop_event(), INFINITE); }

void request_stop() { ::SetEvent(stop_event()); }

}  // namespace tintorel::platform
