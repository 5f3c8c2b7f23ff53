#include "platform/port_in_use.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace tintorel::platform {

// Without SO_REUSEADDR, which on Windows would let the bind share a port in use.
bool port_in_use(std::uint16_t port) {
  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return true;
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  bool in_use = true;
  if (socket != INVALID_SOCKET) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(port);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    in_use = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR ||
             ::listen(socket, 1) == SOCKET_ERROR;
    ::closesocket(socket);
  }
  ::WSACleanup();
  return in_use;
}

}  // namespace tintorel::platform
