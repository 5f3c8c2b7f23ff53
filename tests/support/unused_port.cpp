#include "unused_port.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <fstream>
#include <random>

namespace tintorel::testing {
namespace {

// Ports the system never hands out on its own (to port-0 binds and outgoing
// connections): those below its range, or above it when it starts low.
std::uniform_int_distribution<unsigned> ports_taken_only_by_name() {
  unsigned low = 32768;
  unsigned high = 60999;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
  if (low > 11000) return std::uniform_int_distribution<unsigned>(10000, low - 1);
  return std::uniform_int_distribution<unsigned>(high + 1, 65535);
}

bool free_on_loopback(std::uint16_t port) {
  boost::asio::io_context context;
  boost::asio::ip::tcp::acceptor acceptor(context);
  boost::system::error_code error;
  acceptor.open(boost::asio::ip::tcp::v4(), error);
  if (!error) acceptor.bind({boost::asio::ip::address_v4::loopback(), port}, error);
  return !error;
}

}  // namespace

// A port the system hands out is soon handed out again, to a server another test (or
// its Chromium) starts meanwhile; a port chosen at random below those is taken only by a
// test that chose the same one.
std::uint16_t unused_port() {
  thread_local std::mt19937 random{std::random_device{}()};
  auto ports = ports_taken_only_by_name();
  for (;;) {
    const auto port = static_cast<std::uint16_t>(ports(random));
    if (free_on_loopback(port)) return port;
  }
}

}  // namespace tintorel::testing
