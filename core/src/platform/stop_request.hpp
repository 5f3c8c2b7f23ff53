#pragma once

namespace tintorel::platform {

// How a long-running process (the agent) learns that it is to end: the system's stop
// requests (Linux: SIGINT and SIGTERM; Windows: Ctrl+C, Ctrl+Break, the console closing)
// or its own request_stop. Set up before the process starts other threads: on Linux the
// signals are blocked in every thread started after it, so that only wait_for_stop sees
// them.
void prepare_stop_requests();
// Returns once a stop was requested.
void wait_for_stop();
// Asks this process to stop, as the system would; any thread may call it.
void request_stop();

}  // namespace tintorel::platform
