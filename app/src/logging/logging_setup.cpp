/*
 * Sets up where log records go and which ones pass. configure_logging builds the filter and the
 * sinks, hands both to the logger and returns what callers still need, including the page sink.
 * Problems met on the way are printed straight to standard error, since the logger is not
 * configured yet. log_start belongs after it, as it needs the returned setup.
 */
#include "logging/logging_setup.hpp"

#include "log/log.hpp"
#include "logging/log_file.hpp"
#include "logging/log_targets.hpp"
#include "text/trim.hpp"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <cstdio>
#include <cstdlib>

namespace tintorel::app {
namespace {

// 5 MiB, or 5,242,880 bytes, before the file is rotated.
constexpr std::size_t log_file_limit = 5 * 1024 * 1024;
// Counts the rotated files beside the current one, so the logs take up to about 4 × 5 MiB = 20
// MiB.
constexpr std::size_t log_files_kept = 3;

std::shared_ptr<spdlog::sinks::sink> console_sink(ConsoleStream console) {
  if (console == ConsoleStream::standard_output) return std::make_shared<spdlog::sinks::stdout_sink_mt>();
  return std::make_shared<spdlog::sinks::stderr_sink_mt>();
}

// Returns null when there is no log folder or the file cannot be opened, so logging goes on
// without a file.
std::shared_ptr<spdlog::sinks::sink> file_sink(const AppPaths& paths) {
  const auto file = log_file_path(paths);
  if (!file) {
    std::fprintf(stderr, "warning: no log file: %s\n", file.error().c_str());
    return nullptr;
  }
  try {
    return std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file->string(),
                                                                  log_file_limit, log_files_kept);
  } catch (const spdlog::spdlog_ex& error) {
    std::fprintf(stderr, "warning: no log file: %s\n", error.what());
    return nullptr;
  }
}

}  // namespace

LoggingSetup configure_logging(ConsoleStream console, const AppPaths& paths) {
  const char* variable = std::getenv(log_filter_variable);
  log::Filter filter;
  // A blank variable is treated like an unset one and leaves the default filter.
  if (variable != nullptr && !text::trim_whitespace(variable).empty()) {
    std::vector<std::string> problems;
    filter = log::Filter::parse(variable, problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "warning: %s: %s\n", log_filter_variable, problem.c_str());
  }

  LoggingSetup setup{
      .filter_display = variable != nullptr ? variable : "info (default)",
      .max_level = filter.max_level(),
      .page_sink = std::make_shared<PageLogSink>(),
  };
  std::vector<std::shared_ptr<spdlog::sinks::sink>> sinks{console_sink(console)};
  if (auto file = file_sink(paths)) sinks.push_back(std::move(file));
  // The pointer is copied, so the logger and the caller share one page sink.
  sinks.push_back(setup.page_sink);
  log::configure(std::move(filter), std::move(sinks));
  return setup;
}

void log_start(const LoggingSetup& setup) {
#ifdef NDEBUG
  constexpr bool debug_build = false;
#else
  constexpr bool debug_build = true;
#endif
  log::write(log::Level::info, log_targets::program, "Tintorel starting",
             {{"filter", fmt::format("\"{}\"", setup.filter_display)},
              {"max_level", std::string(log::level_name(setup.max_level))},
              {"debug_build", debug_build ? "true" : "false"}});
}

}  // namespace tintorel::app
