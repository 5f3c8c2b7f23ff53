#pragma once

#include "result.hpp"
#include "shell/shell.hpp"

namespace tintorel::app {

// The shell of a run without a window: events go nowhere and there is nothing to paint.
class HeadlessShell final : public Shell {
 public:
  void emit(std::string_view, const boost::json::value&) override {}
  bool has_main_window() const override { return false; }
  Result<void> set_background(Colour) override {
    return std::unexpected(std::string("there is no window"));
  }
};

}  // namespace tintorel::app
