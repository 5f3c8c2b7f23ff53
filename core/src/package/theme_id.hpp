#pragma once

#include <string_view>

namespace tintorel::package {

// The syntax of theme ids, target app ids and image ids: an ASCII letter or digit,
// then ASCII letters, digits, '-' and '_'. No length limit, no trimming.
//   "ocean-2_b" -> true     "-ocean" -> false     " ocean" -> false     "" -> false
bool is_valid_id(std::string_view id);

}  // namespace tintorel::package
