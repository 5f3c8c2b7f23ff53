#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

namespace tintorel::app {

// Catches Ctrl-C and SIGTERM from its creation on, so that a command that shows a
// theme in Codex's pages can still take it out when the user stops it.
class InterruptWatch {
 public:
  InterruptWatch();

  // Whether an interrupt has come; does not wait.
  bool interrupted();
  // Waits until an interrupt comes.
  void wait();

 private:
  boost::asio::io_context signals_context_;
  boost::asio::signal_set signals_;
  bool interrupted_ = false;
};

}  // namespace tintorel::app
