/*
 * Turns SIGINT and SIGTERM into something a thread can wait for. prepare_stop_requests() must run
 * before other threads start, since they inherit its mask; request_stop() wakes wait_for_stop()
 * with the same signal.
 */
#include "platform/stop_request.hpp"

#include <pthread.h>
#include <unistd.h>

#include <csignal>

namespace tintorel::platform {
namespace {

sigset_t stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

void prepare_stop_requests() {
  const sigset_t signals = stop_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void wait_for_stop() {
  const sigset_t signals = stop_signals();
  int signal = 0;
  sigwait(&signals, &signal);
}

void request_stop() { ::kill(::getpid(), SIGTERM); }

}  // namespace tintorel::platform
