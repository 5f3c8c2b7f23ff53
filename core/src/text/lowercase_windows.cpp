#include "text/lowercase.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>

namespace tintorel::text {
using platform::windows::narrow;
using platform::windows::widen;

// The system's lower-casing in the invariant locale (the same in every locale), with
// the linguistic rules where the language has them.
std::string to_lowercase(std::string_view text) {
  if (text.empty()) return {};
  const std::wstring wide = widen(text);
  const DWORD flags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;
  const int length = ::LCMapStringEx(LOCALE_NAME_INVARIANT, flags, wide.data(), static_cast<int>(wide.size()), nullptr,
                                     0, nullptr, nullptr, 0);
  if (length <= 0) return std::string(text);
  std::wstring lower(static_cast<std::size_t>(length), L'\0');
  ::LCMapStringEx(LOCALE_NAME_INVARIANT, flags, wide.data(), static_cast<int>(wide.size()), lower.data(), length, nullptr,
                  nullptr, 0);
  return narrow(lower);
}

}  // namespace tintorel::text
