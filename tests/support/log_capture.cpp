/*
 * Redirects logging into a string stream for a test. The constructor configures one sink over the
 * stream, text() flushes it and returns what has gathered, and the destructor installs a
 * standard-error sink with a default filter.
 */
#include "log_capture.hpp"

#include "log/log.hpp"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <sstream>

namespace tintorel::testing {

struct LogCapture::Sink {
  // The sink keeps a reference to this stream, so the stream must be declared first.
  std::ostringstream stream;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(stream);
};

LogCapture::LogCapture(const std::string& filter) : sink_(std::make_shared<Sink>()) {
  std::vector<std::string> problems;
  log::configure(log::Filter::parse(filter, problems), {sink_->sink});
  // Lines end in "\n" on every system (spdlog's own end of line is "\r\n" on Windows).
  sink_->sink->set_formatter(std::make_unique<spdlog::pattern_formatter>("%l %n: %v", spdlog::pattern_time_type::local, "\n"));
}

LogCapture::~LogCapture() { log::configure(log::Filter(), {std::make_shared<spdlog::sinks::stderr_sink_mt>()}); }

std::string LogCapture::text() const {
  sink_->sink->flush();
  return sink_->stream.str();
}

}  // namespace tintorel::testing
