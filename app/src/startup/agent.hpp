#pragma once

namespace tintorel::app {

// `tintorel agent`: the status monitor and the theme follower without a window, one
// per user, until SIGTERM, SIGINT or a stop request. A second start finds the first
// and ends at once. Returns the exit status.
int run_agent();

// `tintorel agent --stop`: asks the running agent to end and waits until it has.
int stop_agent();

}  // namespace tintorel::app
