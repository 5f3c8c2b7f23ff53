#pragma once

#include <string>
#include <string_view>

namespace tintorel::text {

// Full Unicode lower-casing of UTF-8 text, the same in every locale:
//   "Ocean" -> "ocean"   "ÉTÉ" -> "été"   "ΟΔΟΣ" -> "οδος" (final sigma)   "İ" -> "i̇"
std::string to_lowercase(std::string_view text);

}  // namespace tintorel::text
