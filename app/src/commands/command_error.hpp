#pragma once

#include <string>

namespace tintorel::app {

// Why a command call did not succeed. The page sees only `text`; the command line
// also tells the two kinds apart by its exit status.
struct CommandError {
  enum class Kind {
    refused,  // unknown command, or a missing or mistyped argument: nothing ran
    failed,   // the command ran and failed
  };
  Kind kind;
  std::string text;

  static CommandError refused(std::string text) { return {Kind::refused, std::move(text)}; }
  static CommandError failed(std::string text) { return {Kind::failed, std::move(text)}; }
};

}  // namespace tintorel::app
