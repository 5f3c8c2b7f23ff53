#pragma once

#include <spdlog/sinks/base_sink.h>

#include <functional>
#include <mutex>
#include <string>

namespace tintorel::app {

// Hands each formatted log record to the window, which forwards it to the page.
// Records before a window is attached are dropped.
class PageLogSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  using Forward = std::function<void(std::string_view target, std::string_view level, std::string_view line)>;

  void attach(Forward forward) {
    std::lock_guard lock(mutex_);
    forward_ = std::move(forward);
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& record) override {
    if (!forward_) return;
    spdlog::memory_buf_t line;
    formatter_->format(record, line);
    const auto level = spdlog::level::to_string_view(record.level);
    forward_(std::string_view(record.logger_name.data(), record.logger_name.size()),
             std::string_view(level.data(), level.size()), std::string_view(line.data(), line.size()));
  }
  void flush_() override {}

 private:
  Forward forward_;
};

}  // namespace tintorel::app
