#pragma once

#include <string>
#include <string_view>

namespace tintorel::json {

// Appends "/" and `token` to a JSON pointer, with "~" and "/" escaped as the pointer
// syntax wants them:
//   "" + "targets" -> "/targets"      "/targets" + "a/b~c" -> "/targets/a~1b~0c"
void append_pointer_token(std::string& pointer, std::string_view token);

}  // namespace tintorel::json
