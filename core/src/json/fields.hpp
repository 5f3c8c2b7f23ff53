#pragma once

#include "result.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::json {

// Typed reading of an object's members, with the reader's error texts:
//   field<std::uint16_t>(o, "cdpPort") on {}              -> "missing field `cdpPort`"
//   field<std::uint16_t>(o, "cdpPort") on {"cdpPort":"x"} -> "invalid type: string \"x\", expected u16"
//   field<std::uint16_t>(o, "cdpPort") on {"cdpPort":70000} -> "invalid value: integer `70000`, expected u16"
// Supported types: std::string, bool, std::uint16_t, std::uint32_t, std::int64_t, std::uint64_t, double.
template <class T>
Result<T> value_as(const boost::json::value& value);

// "string \"x\"", "integer `5`", "floating point `1.5`", "boolean `true`", "null", "map", "sequence"
std::string describe(const boost::json::value& value);

// The reader's text for a value of the wrong kind:
//   invalid_type(true, "a string") -> "invalid type: boolean `true`, expected a string"
std::string invalid_type(const boost::json::value& value, std::string_view expected);

// Why a member could not be read: it is absent (`missing`), or its value is of another
// type or out of range; `text` is the reader's sentence for it. A caller that words its
// own errors tells the two apart by `missing`, never by the text.
struct FieldError {
  bool missing = false;
  std::string text;
};

template <class T>
std::expected<T, FieldError> member(const boost::json::object& object, std::string_view key) {
  const boost::json::value* value = object.if_contains(key);
  if (value == nullptr) return std::unexpected(FieldError{.missing = true, .text = "missing field `" + std::string(key) + "`"});
  auto typed = value_as<T>(*value);
  if (!typed) return std::unexpected(FieldError{.missing = false, .text = std::move(typed.error())});
  return std::move(*typed);
}

template <class T>
Result<T> field(const boost::json::object& object, std::string_view key) {
  auto read = member<T>(object, key);
  if (!read) return std::unexpected(std::move(read.error().text));
  return std::move(*read);
}

// A missing member and a null one both count as absent.
template <class T>
Result<std::optional<T>> optional_field(const boost::json::object& object,
                                                            std::string_view key) {
  const boost::json::value* value = object.if_contains(key);
  if (value == nullptr || value->is_null()) return std::optional<T>();
  auto typed = value_as<T>(*value);
  if (!typed) return std::unexpected(std::move(typed.error()));
  return std::optional<T>(std::move(*typed));
}

// Whether the member is there and is true; anything else (absent, false, another kind)
// is false.
inline bool is_true(const boost::json::object& object, std::string_view key) {
  return member<bool>(object, key).value_or(false);
}

}  // namespace tintorel::json
