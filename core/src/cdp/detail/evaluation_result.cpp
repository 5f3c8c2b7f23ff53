/*
 * Turns an evaluation reply into its value or an error text, by lookups that accept missing
 * members at every level.
 */
#include "cdp/detail/evaluation_result.hpp"

#include "result.hpp"

#include <boost/json/object.hpp>

namespace tintorel::cdp::detail {
namespace {

// Null for a null `value`, a non-object or an absent key, so calls can be nested without a check
// between them.
const boost::json::value* member(const boost::json::value* value, std::string_view key) {
  const auto* object = value != nullptr ? value->if_object() : nullptr;
  return object != nullptr ? object->if_contains(key) : nullptr;
}

std::string exception_text(const boost::json::value& details) {
  if (const auto* description = member(member(&details, "exception"), "description"); description && description->is_string()) {
    return std::string(description->get_string());
  }
  if (const auto* text = member(&details, "text"); text && text->is_string()) return std::string(text->get_string());
  return "unknown evaluation error";
}

}  // namespace

Result<boost::json::value> evaluation_result(const boost::json::value& reply) {
  // Checked first: an exception wins even when the reply also carries a `result`.
  if (const auto* details = member(&reply, "exceptionDetails")) {
    return std::unexpected("Renderer evaluation failed: " + exception_text(*details));
  }
  const auto* value = member(member(&reply, "result"), "value");
  // A copy, since the reply is const; an absent value and a JSON null both come out as null.
  return value != nullptr ? *value : boost::json::value();
}

}  // namespace tintorel::cdp::detail
