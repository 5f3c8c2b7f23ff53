/*
 * Sorts hosts by their text alone, without a name lookup. Both public checks try the localhost
 * names first, then read the host as an address literal; text that is neither gives false. Names
 * are compared as lower case, which the caller must supply.
 */
#include "http/url_host.hpp"

#include <boost/asio/ip/address.hpp>

namespace tintorel::http {
namespace {

std::optional<boost::asio::ip::address> address_of(std::string_view host) {
  boost::system::error_code error;
  const auto address = boost::asio::ip::make_address(std::string(host), error);
  if (error) return std::nullopt;
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
  }
  return address;
}

bool in_v4_block(const boost::asio::ip::address_v4& address, std::uint32_t block, int prefix) {
  const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
  return (address.to_uint() & mask) == block;
}

bool is_local_v4(const boost::asio::ip::address_v4& address) {
  return in_v4_block(address, 0x7F000000, 8) || in_v4_block(address, 0x00000000, 8) ||
         in_v4_block(address, 0x0A000000, 8) || in_v4_block(address, 0xAC100000, 12) ||
         in_v4_block(address, 0xC0A80000, 16) || in_v4_block(address, 0xA9FE0000, 16);
}

bool is_local_v6(const boost::asio::ip::address_v6& address) {
  const auto bytes = address.to_bytes();
  // Ignoring the lowest bit accepts both 0xFC and 0xFD, the two first bytes of fc00::/7.
  const bool unique_local = (bytes[0] & 0xFE) == 0xFC;
  return address.is_loopback() || address.is_unspecified() || address.is_link_local() || unique_local;
}

bool is_localhost_name(std::string_view host) {
  // "localhost." with its root dot is the same name.
  if (host.ends_with('.')) host.remove_suffix(1);
  return host == "localhost" || host.ends_with(".localhost");
}

}  // namespace

bool is_loopback_host(std::string_view host) {
  if (is_localhost_name(host)) return true;
  const auto address = address_of(host);
  return address && address->is_loopback();
}

bool is_local_network_host(std::string_view host) {
  if (is_localhost_name(host)) return true;
  const auto address = address_of(host);
  if (!address) return false;
  return address->is_v4() ? is_local_v4(address->to_v4()) : is_local_v6(address->to_v6());
}

}  // namespace tintorel::http
