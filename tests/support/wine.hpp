#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace tintorel::testing {

// Whether this Windows program runs under Wine, which lacks some services of Windows:
// a test of such a service skips by name, saying why (GTEST_SKIP), when it is.
inline bool under_wine() {
#ifdef _WIN32
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace tintorel::testing
