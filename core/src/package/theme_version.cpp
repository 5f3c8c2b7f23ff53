/*
 * Reads a version from a JSON integer or string and ends in 32 bits or an error. Numbers are
 * checked against the range directly; strings go to version_from_string, which tries the whole
 * text first and then its first run of digits, both through decimal.
 */
#include "package/theme_version.hpp"

#include "json/fields.hpp"
#include "result.hpp"
#include "text/ascii.hpp"
#include "text/trim.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace tintorel::package {
namespace {

constexpr auto u32_max = std::numeric_limits<std::uint32_t>::max();

// Decimal digits only, fitting 32 bits.
std::optional<std::uint32_t> decimal(std::string_view digits) {
  // all_of is true for no characters, so emptiness needs its own test.
  if (digits.empty() || !std::ranges::all_of(digits, text::is_ascii_digit)) return std::nullopt;
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars reports overflow through its error code: "4294967295" is read, "4294967296" gives
  // nothing.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

// "+12" and "12" whole, else the first run of digits: "v3" -> 3, "2.1.0" -> 2.
Result<std::uint32_t> version_from_string(std::string_view given) {
  const std::string_view trimmed = text::trim_whitespace(given);
  if (auto whole = decimal(trimmed.starts_with('+') ? trimmed.substr(1) : trimmed)) return *whole;
  const auto first = std::ranges::find_if(trimmed, text::is_ascii_digit);
  const auto last = std::find_if_not(first, trimmed.end(), text::is_ascii_digit);
  // Without a digit both iterators are at the end and the run is empty, so "beta" falls through to
  // the error. So does a first run too large for 32 bits; later runs are not tried.
  if (auto run = decimal(std::string_view(first, last))) return *run;
  return std::unexpected(fmt::format("invalid theme version {}", given));
}

}  // namespace

Result<std::uint32_t> read_theme_version(const boost::json::value& value) {
  if (const auto* i = value.if_int64()) {
    if (*i < 0) return std::unexpected("version must be non-negative");
    if (*i > u32_max) return std::unexpected(fmt::format("version {} out of u32 range", *i));
    return static_cast<std::uint32_t>(*i);
  }
  // Boost.JSON has separate signed and unsigned integer kinds, so both need the range check.
  if (const auto* u = value.if_uint64()) {
    if (*u > u32_max) return std::unexpected(fmt::format("version {} out of u32 range", *u));
    return static_cast<std::uint32_t>(*u);
  }
  if (const auto* s = value.if_string()) return version_from_string(*s);
  return std::unexpected(json::invalid_type(value, "a non-negative integer or version string"));
}

}  // namespace tintorel::package
