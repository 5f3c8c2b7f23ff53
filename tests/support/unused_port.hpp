#pragma once

#include <cstdint>

namespace tintorel::testing {

// A loopback port that nothing listens on, outside the range the system hands out.
std::uint16_t unused_port();

}  // namespace tintorel::testing
