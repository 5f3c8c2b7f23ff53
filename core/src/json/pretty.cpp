/*
 * Walks a JSON value recursively, appending to one string that the calls share; depth counts the
 * containers open around a value.
 */
#include "json/pretty.hpp"

#include <boost/json/serialize.hpp>

namespace tintorel::json {
namespace {

void write(std::string& out, const boost::json::value& value, std::size_t depth) {
  const auto newline = [&out](std::size_t indent) {
    out += '\n';
    out.append(indent * 2, ' ');
  };
  // Empty containers fall through to the last branch, where serialize writes {} or [] on one line.
  if (const auto* object = value.if_object(); object != nullptr && !object->empty()) {
    out += '{';
    for (auto it = object->begin(); it != object->end(); ++it) {
      if (it != object->begin()) out += ',';
      newline(depth + 1);
      // serialize adds the quotes and escapes the key.
      out += boost::json::serialize(boost::json::string_view(it->key()));
      out += ": ";
      write(out, it->value(), depth + 1);
    }
    // The closing bracket stands at the indent of the line that opened it, one level less than the
    // members.
    newline(depth);
    out += '}';
  } else if (const auto* array = value.if_array(); array != nullptr && !array->empty()) {
    out += '[';
    for (std::size_t i = 0; i < array->size(); ++i) {
      if (i > 0) out += ',';
      newline(depth + 1);
      write(out, (*array)[i], depth + 1);
    }
    newline(depth);
    out += ']';
  } else {
    out += boost::json::serialize(value);
  }
}

}  // namespace

std::string to_pretty(const boost::json::value& value) {
  std::string out;
  write(out, value, 0);
  return out;
}

}  // namespace tintorel::json
