/*
 * Notes SIGINT or SIGTERM in a flag that changes only inside interrupted() or wait(), which run
 * the signal handler on the caller's own thread.
 */
#include "cli/interrupt_watch.hpp"

#include <csignal>

namespace tintorel::app {

InterruptWatch::InterruptWatch() : signals_(signals_context_, SIGINT, SIGTERM) {
  signals_.async_wait([this](const boost::system::error_code& error, int) { interrupted_ = !error; });
}

bool InterruptWatch::interrupted() {
  signals_context_.poll();
  return interrupted_;
}

void InterruptWatch::wait() {
  signals_context_.run();
}

}  // namespace tintorel::app
