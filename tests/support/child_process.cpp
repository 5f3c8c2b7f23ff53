/*
 * Starts a program through the platform's process class and turns a failed start into an
 * exception, so stop() can use process_ without a check.
 */
#include "child_process.hpp"

#include <chrono>
#include <stdexcept>

namespace tintorel::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log) {
  auto started = platform::ChildProcess::start(argv.at(0), {argv.begin() + 1, argv.end()}, log);
  if (!started) throw std::runtime_error("cannot start " + argv[0] + ": " + started.error());
  process_ = std::move(*started);
}

int ChildProcess::stop() { return process_->stop(std::chrono::seconds(5)); }

}  // namespace tintorel::testing
