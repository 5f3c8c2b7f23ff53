#pragma once

#include <boost/json/object.hpp>

#include <cstdint>
#include <string>

namespace tintorel::cdp::detail {

// One DevTools command. A script (an expression to evaluate, a document's early script)
// travels beside the small parameters: it can be tens of megabytes, and is escaped
// straight into the frame instead of being copied into a JSON value first.
struct Command {
  std::string method{};
  boost::json::object params{};
  std::string script_param{};  // the script's parameter name; empty: no script
  std::string script{};
};

// The command's text as sent: {"id":…,"method":"…","params":{…}}, the script first
// among the parameters. It takes the command: a script of many megabytes is freed once
// its text is built.
std::string command_text(std::uint64_t id, Command command);

}  // namespace tintorel::cdp::detail
