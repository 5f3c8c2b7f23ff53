#pragma once

#include "commands/command_error.hpp"
#include "json/fields.hpp"

#include <fmt/format.h>

#include <expected>
#include <optional>
#include <string_view>

namespace tintorel::app {

// A command's argument object, read before the command does anything. Refusals name
// the key and the command:
//   "missing argument `port` for command `set_cdp_port`"
//   "invalid argument `port` for command `set_cdp_port`: invalid value: integer `65536`, expected u16"
class Arguments {
 public:
  Arguments(std::string_view command, const boost::json::object& object) : command_(command), object_(object) {}

  template <class T>
  std::expected<T, CommandError> required(std::string_view key) const {
    const boost::json::value* value = object_.if_contains(key);
    if (value == nullptr) {
      return std::unexpected(CommandError::refused(fmt::format("missing argument `{}` for command `{}`", key, command_)));
    }
    return typed<T>(key, *value);
  }

  // A missing or null argument is absent.
  template <class T>
  std::expected<std::optional<T>, CommandError> optional(std::string_view key) const {
    const boost::json::value* value = object_.if_contains(key);
    if (value == nullptr || value->is_null()) return std::optional<T>();
    auto present = typed<T>(key, *value);
    if (!present) return std::unexpected(std::move(present.error()));
    return std::optional<T>(std::move(*present));
  }

 private:
  template <class T>
  std::expected<T, CommandError> typed(std::string_view key, const boost::json::value& value) const {
    auto typed = json::value_as<T>(value);
    if (!typed) {
      return std::unexpected(
          CommandError::refused(fmt::format("invalid argument `{}` for command `{}`: {}", key, command_, typed.error())));
    }
    return std::move(*typed);
  }

  std::string_view command_;
  const boost::json::object& object_;
};

}  // namespace tintorel::app
