#pragma once

#include "state/cdp_server_status.hpp"

#include <cstdint>
#include <mutex>

namespace tintorel::app {

// The one piece of memory shared by the commands and the status monitor: the port in
// force and the latest status, each behind its own lock. No method holds both locks.
class CdpMonitorState {
 public:
  explicit CdpMonitorState(std::uint16_t port) : port_(port), status_(CdpServerStatus::initial(port)) {}

  std::uint16_t port() const {
    std::lock_guard lock(port_mutex_);
    return port_;
  }

  // Puts a new port in force: first the port, then the status's port, one lock at a time.
  void change_port(std::uint16_t port) {
    {
      std::lock_guard lock(port_mutex_);
      port_ = port;
    }
    std::lock_guard lock(status_mutex_);
    status_.port = port;
  }

  CdpServerStatus status() const {
    std::lock_guard lock(status_mutex_);
    return status_;
  }

  void set_status(CdpServerStatus status) {
    std::lock_guard lock(status_mutex_);
    status_ = std::move(status);
    ++statuses_;
  }

  // How many statuses were set: a reader tells by it whether a newer probe came.
  std::uint64_t statuses() const {
    std::lock_guard lock(status_mutex_);
    return statuses_;
  }

 private:
  mutable std::mutex port_mutex_;
  std::uint16_t port_;
  mutable std::mutex status_mutex_;
  CdpServerStatus status_;
  std::uint64_t statuses_ = 0;
};

}  // namespace tintorel::app
