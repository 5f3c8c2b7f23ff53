#include "cdp/detail/command.hpp"

#include "json/string_literal.hpp"

#include <boost/json/serialize.hpp>

namespace tintorel::cdp::detail {

std::string command_text(std::uint64_t id, Command command) {
  const std::string params = boost::json::serialize(command.params);
  std::string text;
  // Room for the script with a few escapes; a script with more grows the text once.
  text.reserve(64 + command.method.size() + params.size() + command.script_param.size() +
               command.script.size() + command.script.size() / 64);
  text += "{\"id\":";
  text += std::to_string(id);
  text += ",\"method\":";
  json::append_string_literal(text, command.method);
  text += ",\"params\":";
  if (command.script_param.empty()) {
    text += params;
  } else {
    text += '{';
    json::append_string_literal(text, command.script_param);
    text += ':';
    json::append_string_literal(text, command.script);
    // The other parameters: "{…}" less its opening brace.
    if (!command.params.empty()) text += ',';
    text.append(params, 1);
  }
  text += '}';
  return text;
}

}  // namespace tintorel::cdp::detail
