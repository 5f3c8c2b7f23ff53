/*
 * Tests a port by trying to listen on it at the loopback address.
 */
#include "platform/port_in_use.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tintorel::platform {

bool port_in_use(std::uint16_t port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Without a socket nothing can be tested, so the port is reported as taken.
  if (socket < 0) return true;
  const int on = 1;
  ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // With address reuse on, bind can succeed beside another bound socket, so listen is tried too.
  const bool in_use =
      ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(socket, 1) != 0;
  ::close(socket);
  return in_use;
}

}  // namespace tintorel::platform
