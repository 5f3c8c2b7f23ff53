#pragma once

#include "result.hpp"
#include "state/app_paths.hpp"
#include "state/single_instance.hpp"

#include <string_view>

namespace tintorel::app {

// One try at handing `request` to the running instance of the role over this system's
// channel (a local socket on Linux, a named pipe on Windows), waiting for its answer.
// Fails while nothing listens.
Result<void> ask_instance_once(const AppPaths& paths, InstanceRole role, std::string_view request);

}  // namespace tintorel::app
