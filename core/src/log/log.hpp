#pragma once

#include "log/filter.hpp"
#include "log/level.hpp"

#include <fmt/format.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spdlog::sinks {
class sink;
}

namespace tintorel::log {

// A structured field of a record, rendered after the message as name=value.
struct Field {
  std::string_view name;
  std::string value;
};

// Replaces the filter and the outputs of every later record. Until it is called,
// records at info and above go to standard error.
void configure(Filter filter, std::vector<std::shared_ptr<spdlog::sinks::sink>> sinks);

bool enabled(Level level, std::string_view target);

// Writes one record when the filter lets it through. Never throws.
void write(Level level, std::string_view target, std::string_view message, std::initializer_list<Field> fields = {});

template <class... Args>
void at(Level level, std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  if (enabled(level, target)) write(level, target, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void error(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  at(Level::error, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void warn(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  at(Level::warn, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void info(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  at(Level::info, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void debug(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  at(Level::debug, target, format, std::forward<Args>(args)...);
}

}  // namespace tintorel::log
