#pragma once

#include "result.hpp"
#include "runtime/task.hpp"
#include "codex_launch/codex_launcher.hpp"
#include "shell/shell.hpp"

#include <boost/json/value.hpp>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tintorel::testing {

// A shell that remembers what it was asked to do, with or without a window.
class RecordingShell final : public app::Shell {
 public:
  struct Event {
    std::string name;
    boost::json::value payload;
  };

  explicit RecordingShell(bool with_window = false) : with_window_(with_window) {}

  void emit(std::string_view event, const boost::json::value& payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(event), payload});
  }
  bool has_main_window() const override { return with_window_; }
  Result<void> set_background(app::Colour colour) override {
    std::lock_guard lock(mutex_);
    background_ = colour;
    return {};
  }

  std::vector<Event> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::optional<app::Colour> background() const {
    std::lock_guard lock(mutex_);
    return background_;
  }

 private:
  bool with_window_;
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  std::optional<app::Colour> background_;
};

// A launcher that answers every request with one prepared outcome and records the
// ports asked for.
class ScriptedLauncher final : public app::CodexLauncher {
 public:
  explicit ScriptedLauncher(Result<std::string> outcome) : outcome_(std::move(outcome)) {}

  Task<Result<std::string>> ensure_codex_cdp(std::uint16_t port) override {
    {
      std::lock_guard lock(mutex_);
      requested_ports_.push_back(port);
    }
    co_return outcome_;
  }
  Task<Result<std::string>> restart_codex(std::uint16_t port) override {
    {
      std::lock_guard lock(mutex_);
      restarted_ports_.push_back(port);
    }
    co_return outcome_;
  }

  // The ports of ensure_codex_cdp requests, in order.
  std::vector<std::uint16_t> requested_ports() const {
    std::lock_guard lock(mutex_);
    return requested_ports_;
  }
  // The ports of restart_codex requests, in order.
  std::vector<std::uint16_t> restarted_ports() const {
    std::lock_guard lock(mutex_);
    return restarted_ports_;
  }

 private:
  Result<std::string> outcome_;
  mutable std::mutex mutex_;
  std::vector<std::uint16_t> requested_ports_;
  std::vector<std::uint16_t> restarted_ports_;
};

}  // namespace tintorel::testing
