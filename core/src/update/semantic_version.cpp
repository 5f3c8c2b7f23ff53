#include "update/semantic_version.hpp"

#include "result.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <tuple>

namespace tintorel::update {
namespace {

bool is_identifier_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool is_numeric(std::string_view identifier) {
  return std::ranges::all_of(identifier, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view identifier) {
  return !identifier.empty() && std::ranges::all_of(identifier, is_identifier_character);
}

// "0" and "17" are numbers, "017" is not.
bool has_leading_zero(std::string_view number) { return number.size() > 1 && number.front() == '0'; }

// "a.b" -> {"a", "b"}     "a." -> {"a", ""}     "" -> {""}
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t dot = text.find('.'); dot != std::string_view::npos; dot = text.find('.', start)) {
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::optional<std::uint64_t> read_number(std::string_view digits) {
  if (digits.empty() || !is_numeric(digits) || has_leading_zero(digits)) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<std::vector<std::string>> read_pre_release(std::string_view text) {
  std::vector<std::string> identifiers;
  for (const std::string_view identifier : split_dots(text)) {
    if (!is_identifier(identifier) || (is_numeric(identifier) && has_leading_zero(identifier))) return std::nullopt;
    identifiers.emplace_back(identifier);
  }
  return identifiers;
}

bool valid_build_metadata(std::string_view text) { return std::ranges::all_of(split_dots(text), is_identifier); }

std::optional<SemanticVersion> read_version(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    if (!valid_build_metadata(text.substr(plus + 1))) return std::nullopt;
    text = text.substr(0, plus);
  }
  SemanticVersion version;
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    auto pre_release = read_pre_release(text.substr(dash + 1));
    if (!pre_release) return std::nullopt;
    version.pre_release = std::move(*pre_release);
    text = text.substr(0, dash);
  }
  const auto numbers = split_dots(text);
  if (numbers.size() != 3) return std::nullopt;
  const auto major = read_number(numbers[0]);
  const auto minor = read_number(numbers[1]);
  const auto patch = read_number(numbers[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

// Numeric identifiers compare as numbers (without leading zeros, a longer one is
// larger) and come before alphanumeric ones, which compare as ASCII text.
std::strong_ordering compare_identifiers(std::string_view a, std::string_view b) {
  const bool a_numeric = is_numeric(a);
  const bool b_numeric = is_numeric(b);
  if (a_numeric && b_numeric) {
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (a_numeric != b_numeric) return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
  const auto numbers = std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch);
  if (numbers != 0) return numbers;
  // A release comes after its pre-releases.
  if (pre_release.empty() || other.pre_release.empty()) return other.pre_release.size() <=> pre_release.size();
  const std::size_t common = std::min(pre_release.size(), other.pre_release.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const auto order = compare_identifiers(pre_release[i], other.pre_release[i]); order != 0) return order;
  }
  return pre_release.size() <=> other.pre_release.size();
}

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  auto version = read_version(text);
  if (!version) return std::unexpected(fmt::format("\"{}\" is not a semantic version (MAJOR.MINOR.PATCH)", text));
  return std::move(*version);
}

}  // namespace tintorel::update
