/*
 * Sends records that pass the filter to a set of spdlog sinks. Filter and logger form one
 * immutable Backend behind a shared pointer: configure swaps the pointer, and each write takes its
 * own copy, so a record in progress finishes on the backend it started with. The mutex covers only
 * the pointer, not formatting or output.
 */
#include "log/log.hpp"

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <mutex>

namespace tintorel::log {
namespace {

// spdlog names a record by its logger; this logger takes the name per record so that
// one set of sinks serves every target.
class TargetLogger : public spdlog::logger {
 public:
  using spdlog::logger::logger;
  // Calls the protected sink_it_ directly, so spdlog's own level check is bypassed and the filter
  // alone decides. The message only views both texts, which must live until the call returns.
  void write(std::string_view target, spdlog::level::level_enum level, std::string_view text) {
    sink_it_(spdlog::details::log_msg(spdlog::string_view_t(target.data(), target.size()), level,
                                      spdlog::string_view_t(text.data(), text.size())));
  }
};

// The numbers can't simply be cast: spdlog counts from trace up to off, Level from off up to
// trace.
spdlog::level::level_enum to_spdlog(Level level) {
  switch (level) {
    case Level::error: return spdlog::level::err;
    case Level::warn: return spdlog::level::warn;
    case Level::info: return spdlog::level::info;
    case Level::debug: return spdlog::level::debug;
    case Level::trace: return spdlog::level::trace;
    case Level::off: break;
  }
  return spdlog::level::off;
}

struct Backend {
  Filter filter;
  std::shared_ptr<TargetLogger> logger;
};

std::mutex backend_mutex;

std::shared_ptr<const Backend> make_backend(Filter filter, std::vector<std::shared_ptr<spdlog::sinks::sink>> sinks) {
  auto logger = std::make_shared<TargetLogger>("tintorel", sinks.begin(), sinks.end());
  // %n prints the target passed to write. The Z is literal text, true only because the time is
  // formatted as UTC.
  logger->set_pattern("%Y-%m-%dT%H:%M:%S.%eZ %l %n: %v", spdlog::pattern_time_type::utc);
  logger->set_level(spdlog::level::trace);
  // Trace is the lowest level, so every record is flushed as it is written.
  logger->flush_on(spdlog::level::trace);
  return std::make_shared<const Backend>(Backend{std::move(filter), std::move(logger)});
}

// Callers must hold backend_mutex, since this hands out the shared pointer itself. The default
// backend is built on first use.
std::shared_ptr<const Backend>& backend() {
  static std::shared_ptr<const Backend> current =
      make_backend(Filter(), {std::make_shared<spdlog::sinks::stderr_sink_mt>()});
  return current;
}

std::shared_ptr<const Backend> current_backend() {
  std::lock_guard lock(backend_mutex);
  return backend();
}

}  // namespace

void configure(Filter filter, std::vector<std::shared_ptr<spdlog::sinks::sink>> sinks) {
  // Built before the lock is taken, so other threads' logging does not wait for it.
  auto replacement = make_backend(std::move(filter), std::move(sinks));
  std::lock_guard lock(backend_mutex);
  backend() = std::move(replacement);
}

bool enabled(Level level, std::string_view target) { return current_backend()->filter.enabled(level, target); }

void write(Level level, std::string_view target, std::string_view message, std::initializer_list<Field> fields) {
  const auto current = current_backend();
  // The pattern sees the message alone, without the fields appended below.
  if (!current->filter.enabled(level, target) || !current->filter.message_matches(message)) return;
  try {
    std::string text(message);
    for (const Field& field : fields) fmt::format_to(std::back_inserter(text), " {}={}", field.name, field.value);
    current->logger->write(target, to_spdlog(level), text);
  } catch (...) {
    // A record that cannot be formatted or written is dropped; logging never fails its caller.
  }
}

}  // namespace tintorel::log
