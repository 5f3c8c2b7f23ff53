/*
 * Reads single JSON values as C++ types and words the errors when they do not fit. Each value_as
 * specialization checks the kind of the value; the integer ones share whole_number, which also
 * checks the range. Both error texts name the offending value through describe.
 */
#include "json/fields.hpp"

#include "result.hpp"

#include <boost/json/serialize.hpp>
#include <fmt/format.h>

#include <limits>

namespace tintorel::json {
namespace {

// For a value of the right kind but out of range; invalid_type words the wrong kind.
std::string invalid_value(const boost::json::value& value, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", describe(value), expected);
}

// A JSON integer in [min, max]; a fraction such as 5.0 or 5.5 is the wrong type, as in the file formats' readers.
template <class Integer>
Result<Integer> whole_number(const boost::json::value& value, std::string_view expected) {
  constexpr auto min = std::numeric_limits<Integer>::min();
  constexpr auto max = std::numeric_limits<Integer>::max();
  // Boost.JSON's parser stores an integer as int64 when it fits and as uint64 above that, so both
  // kinds are tried.
  if (const auto* i = value.if_int64()) {
    // std::cmp_less compares across signedness by value: for u64, -1 is below 0 and is refused,
    // where a plain < would convert it to a huge unsigned number.
    if (std::cmp_less(*i, min) || std::cmp_greater(*i, max)) return std::unexpected(invalid_value(value, expected));
    return static_cast<Integer>(*i);
  }
  if (const auto* u = value.if_uint64()) {
    // An unsigned value cannot lie below min, so only max is checked: 9223372036854775808 read as
    // i64 ends here.
    if (std::cmp_greater(*u, max)) return std::unexpected(invalid_value(value, expected));
    return static_cast<Integer>(*u);
  }
  // Doubles arrive here with the other kinds, so 5.5 is an invalid type, not an invalid value.
  return std::unexpected(invalid_type(value, expected));
}

}  // namespace

std::string describe(const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::null: return "null";
    case boost::json::kind::bool_: return fmt::format("boolean `{}`", value.get_bool());
    case boost::json::kind::int64: return fmt::format("integer `{}`", value.get_int64());
    case boost::json::kind::uint64: return fmt::format("integer `{}`", value.get_uint64());
    case boost::json::kind::double_: return fmt::format("floating point `{}`", value.get_double());
    // Serializing adds the quotes and escapes inner quotes and control characters.
    case boost::json::kind::string: return "string " + boost::json::serialize(value);
    case boost::json::kind::array: return "sequence";
    case boost::json::kind::object: return "map";
  }
  return "value";
}

std::string invalid_type(const boost::json::value& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe(value), expected);
}

template <>
Result<std::string> value_as<std::string>(const boost::json::value& value) {
  if (const auto* s = value.if_string()) return std::string(*s);
  return std::unexpected(invalid_type(value, "a string"));
}

template <>
Result<bool> value_as<bool>(const boost::json::value& value) {
  if (const auto* b = value.if_bool()) return *b;
  return std::unexpected(invalid_type(value, "a boolean"));
}

template <>
Result<std::uint16_t> value_as<std::uint16_t>(const boost::json::value& value) {
  return whole_number<std::uint16_t>(value, "u16");
}

template <>
Result<std::uint32_t> value_as<std::uint32_t>(const boost::json::value& value) {
  return whole_number<std::uint32_t>(value, "u32");
}

template <>
Result<std::int64_t> value_as<std::int64_t>(const boost::json::value& value) {
  return whole_number<std::int64_t>(value, "i64");
}

template <>
Result<std::uint64_t> value_as<std::uint64_t>(const boost::json::value& value) {
  return whole_number<std::uint64_t>(value, "u64");
}

template <>
Result<double> value_as<double>(const boost::json::value& value) {
  // Takes integers too; those beyond 2^53 may be rounded to the nearest double.
  if (value.is_number()) return value.to_number<double>();
  return std::unexpected(invalid_type(value, "a number"));
}

}  // namespace tintorel::json
