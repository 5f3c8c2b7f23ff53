#pragma once

#include "state/app_paths.hpp"
#include "logging/page_log_sink.hpp"
#include "log/level.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tintorel::app {

inline constexpr const char* log_filter_variable = "TINTOREL_LOG";

// Where the console output of log records goes: the window process writes them to
// standard output; a command-line run keeps standard output for its result.
enum class ConsoleStream { standard_output, standard_error };

struct LoggingSetup {
  std::string filter_display;  // the variable's text, or "info (default)" when unset
  log::Level max_level;
  std::shared_ptr<PageLogSink> page_sink;
};

// Reads the filter from TINTOREL_LOG (bad items are warned about on standard error and
// skipped) and sends records to the console, to a rotating tintorel.log in the log
// folder, and to the page sink.
LoggingSetup configure_logging(ConsoleStream console, const AppPaths& paths);

// The record "Tintorel starting" with the filter, the maximum level and the build kind.
void log_start(const LoggingSetup& setup);

}  // namespace tintorel::app
