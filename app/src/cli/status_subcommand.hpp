#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// tintorel status [--watch] [--json]: probes the DevTools port in force once and
// prints the status, as a sentence on a terminal and as JSON otherwise; with --watch
// probes like the monitor and prints each change until interrupted.
int status_subcommand(std::span<const std::string_view> words);

}  // namespace tintorel::app
