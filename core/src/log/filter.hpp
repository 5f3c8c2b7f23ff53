#pragma once

#include "log/level.hpp"

#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::log {

// Which records are written, from a directive text in the conventional syntax:
//   "debug"                             every target up to debug
//   "info,tintorel_core::inject=debug"  info everywhere, debug for the injection engine
//   "tintorel_core"                     everything of that target and those below it
//   "warn/timed out"                    warnings whose message matches the regex
// The directive with the longest target that prefixes a record's target decides.
class Filter {
 public:
  struct Directive {
    std::string target;  // empty: every target
    Level level;
  };

  // The default when no filter text is given: info for every target.
  Filter();

  // Parses a non-blank directive text. Items that do not parse are reported, one
  // sentence each, through `problems` and skipped; with none left, errors are shown.
  static Filter parse(std::string_view text, std::vector<std::string>& problems);

  bool enabled(Level level, std::string_view target) const;
  bool message_matches(std::string_view message) const;
  // The most verbose level any directive allows.
  Level max_level() const;

 private:
  std::vector<Directive> directives_;
  std::optional<std::regex> message_pattern_;
};

}  // namespace tintorel::log
