#pragma once

#include <cstdint>

namespace tintorel::testing {

// A loopback port that nothing listens on (bound once by the system, then released).
std::uint16_t unused_port();

}  // namespace tintorel::testing
