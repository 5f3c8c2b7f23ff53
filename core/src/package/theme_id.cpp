#include "package/theme_id.hpp"

#include <algorithm>

namespace tintorel::package {
namespace {

bool ascii_alphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

bool is_valid_id(std::string_view id) {
  if (id.empty() || !ascii_alphanumeric(id.front())) return false;
  return std::ranges::all_of(id, [](char c) { return ascii_alphanumeric(c) || c == '-' || c == '_'; });
}

}  // namespace tintorel::package
