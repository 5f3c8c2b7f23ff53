/*
 * Turns a directive text into a filter and answers, per record, whether it is shown. parse cuts
 * off the message pattern, splits the rest at commas and passes each item to parse_directive. At
 * logging time enabled weighs level and target, and message_matches applies the pattern
 * separately, so a caller must ask both.
 */
#include "log/filter.hpp"

#include "text/trim.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tintorel::log {
namespace {

// "debug" -> every target at debug; "a::b" -> a::b at every level; "a::b=warn" -> a::b at warn.
std::optional<Filter::Directive> parse_directive(std::string_view item) {
  const auto equals = item.find('=');
  if (equals == std::string_view::npos) {
    // Levels are tried first, so a bare "debug" can't name a target called debug.
    if (const auto level = parse_level(item)) return Filter::Directive{"", *level};
    if (item.find_first_of(" \t/") != std::string_view::npos) return std::nullopt;
    return Filter::Directive{std::string(item), Level::trace};
  }
  const std::string_view target = text::trim_whitespace(item.substr(0, equals));
  // Only the first '=' splits: "a=b=warn" leaves "b=warn" as the level, which does not parse, so
  // the item is rejected.
  const auto level = parse_level(text::trim_whitespace(item.substr(equals + 1)));
  if (target.empty() || !level) return std::nullopt;
  return Filter::Directive{std::string(target), *level};
}

}  // namespace

Filter::Filter() : directives_{{"", Level::info}} {}

Filter Filter::parse(std::string_view text, std::vector<std::string>& problems) {
  Filter filter;
  // Removes the constructor's info default, which would otherwise remain beside the parsed items.
  filter.directives_.clear();

  std::string_view items = text;
  // Only the first slash splits: "warn/a/b" gives the pattern "a/b".
  if (const auto slash = text.find('/'); slash != std::string_view::npos) {
    items = text.substr(0, slash);
    const std::string pattern(text.substr(slash + 1));
    try {
      // If the pattern does not compile, the optional stays empty and message_matches accepts
      // everything.
      filter.message_pattern_.emplace(pattern);
    } catch (const std::regex_error& error) {
      problems.push_back(fmt::format("invalid log message filter '{}': {}; showing every message", pattern, error.what()));
    }
  }

  while (!items.empty()) {
    const auto comma = items.find(',');
    const std::string_view item = text::trim_whitespace(items.substr(0, comma));
    items = comma == std::string_view::npos ? std::string_view{} : items.substr(comma + 1);
    if (item.empty()) continue;
    if (auto directive = parse_directive(item)) {
      filter.directives_.push_back(std::move(*directive));
    } else {
      problems.push_back(fmt::format("ignoring invalid log filter item '{}'", item));
    }
  }
  // As in the conventional syntax, a text with no usable item still shows errors.
  if (filter.directives_.empty()) filter.directives_.push_back({"", Level::error});
  return filter;
}

bool Filter::enabled(Level level, std::string_view target) const {
  const Directive* decisive = nullptr;
  for (const Directive& directive : directives_) {
    if (!target.starts_with(directive.target)) continue;
    // With >=, the later of two equally long targets wins: "a=warn,a=debug" shows debug. The
    // prefix is compared as plain text, without regard to "::".
    if (decisive == nullptr || directive.target.size() >= decisive->target.size()) decisive = &directive;
  }
  // Level::off is the smallest value and would pass the comparison, hence its own test. A target
  // that no directive prefixes is not shown.
  return decisive != nullptr && level != Level::off && level <= decisive->level;
}

bool Filter::message_matches(std::string_view message) const {
  return !message_pattern_ || std::regex_search(message.begin(), message.end(), *message_pattern_);
}

Level Filter::max_level() const {
  Level most = Level::off;
  for (const Directive& directive : directives_) most = std::max(most, directive.level);
  return most;
}

}  // namespace tintorel::log
