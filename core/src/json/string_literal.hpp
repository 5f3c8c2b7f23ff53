#pragma once

#include <string>
#include <string_view>

namespace tintorel::json {

// Appends `text` as a JSON string literal: quotes around it, and `"`, `\` and the
// control characters escaped; every other byte, UTF-8 included, is copied as it is.
// Built for scripts of many megabytes: safe stretches are found eight bytes at a time
// and copied whole.
//   a"b\n -> "a\"b\n"      tab<TAB> -> "tab\t"      <0x01> -> "\u0001"
void append_string_literal(std::string& out, std::string_view text);

}  // namespace tintorel::json
