#include "startup/terminal_console.hpp"

#include <windows.h>

#include <cstdio>

namespace tintorel::app {
namespace {

bool given(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void attach_terminal_console() {
  const bool output = given(STD_OUTPUT_HANDLE), errors = given(STD_ERROR_HANDLE), input = given(STD_INPUT_HANDLE);
  if (output && errors && input) return;
  // Started from Explorer there is no parent console, and the window is all there is.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!output) std::freopen("CONOUT$", "w", stdout);
  if (!errors) std::freopen("CONOUT$", "w", stderr);
  if (!input) std::freopen("CONIN$", "r", stdin);
}

}  // namespace tintorel::app
