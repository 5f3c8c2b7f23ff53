/*
 * Tests an id byte by byte, without changing it.
 */
#include "package/theme_id.hpp"

#include "text/ascii.hpp"

#include <algorithm>

namespace tintorel::package {

bool is_valid_id(std::string_view id) {
  // The empty test must come first, since front() needs a character.
  if (id.empty() || !text::is_ascii_alphanumeric(id.front())) return false;
  return std::ranges::all_of(id, [](char c) { return text::is_ascii_alphanumeric(c) || c == '-' || c == '_'; });
}

}  // namespace tintorel::package
