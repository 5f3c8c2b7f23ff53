/*
 * Escapes the token in one pass over its bytes, so a "~" written by an escape is never escaped
 * again.
 */
#include "json/pointer.hpp"

namespace tintorel::json {

void append_pointer_token(std::string& pointer, std::string_view token) {
  pointer += '/';
  for (char c : token) {
    if (c == '~') {
      pointer += "~0";
    } else if (c == '/') {
      pointer += "~1";
    } else {
      pointer += c;
    }
  }
}

}  // namespace tintorel::json
