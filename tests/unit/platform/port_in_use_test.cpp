/*
 * Checks port_in_use against a real loopback listener: binding port 0 lets the system pick a free
 * port, and the inner scope closes the listener before the second question.
 */
#include "platform/port_in_use.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

namespace tintorel {
namespace {

TEST(PortInUse, AnswersWhetherSomethingListens) {
  boost::asio::io_context io;
  std::uint16_t port = 0;
  {
    boost::asio::ip::tcp::acceptor listener(io, {boost::asio::ip::address_v4::loopback(), 0});
    port = listener.local_endpoint().port();
    EXPECT_TRUE(platform::port_in_use(port));
  }
  EXPECT_FALSE(platform::port_in_use(port));
}

}  // namespace
}  // namespace tintorel
