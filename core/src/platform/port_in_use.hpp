#pragma once

#include <cstdint>

namespace tintorel::platform {

// Whether a program listening on 127.0.0.1:{port} could not open it: a listening socket
// is tried there and closed at once. Linux binds as Chromium and Node do (address
// reuse on), so a port that only lingers after a closed connection counts as free.
bool port_in_use(std::uint16_t port);

}  // namespace tintorel::platform
