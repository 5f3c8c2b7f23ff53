#include "platform/child_process.hpp"

namespace tintorel::platform {

// The page checks of `tintorel lint` start a browser this way; on Windows they are not
// offered yet.
Result<std::unique_ptr<ChildProcess>> ChildProcess::start(const std::filesystem::path&,
                                                          const std::vector<std::string>&,
                                                          const std::filesystem::path&) {
  return std::unexpected(std::string("starting a helper program is not supported on Windows yet"));
}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::running() { return false; }

int ChildProcess::stop(std::chrono::milliseconds) { return -1; }

}  // namespace tintorel::platform
