/*
 * Lower-cases UTF-8 by way of ICU's UTF-16 string; the root locale keeps language-specific rules,
 * such as Turkish dotless i, out.
 */
#include "text/lowercase.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tintorel::text {

std::string to_lowercase(std::string_view text) {
  icu::UnicodeString wide = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string lower;
  wide.toLower(icu::Locale::getRoot()).toUTF8String(lower);
  return lower;
}

}  // namespace tintorel::text
