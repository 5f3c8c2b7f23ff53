#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tintorel::http {

// The host of an http or https URL as the HTTP client will reach it, read by the
// client's own URL parser: lower-cased, IPv4 numbers in their dotted form, IPv6
// without brackets or zone. nullopt for text the client could not request either.
//   "http://LocalHost:8080/a" -> "localhost"     "http://2130706433/" -> "127.0.0.1"
//   "https://[::1]/a" -> "::1"                    "ftp://h/a", "h/a" -> nullopt
std::optional<std::string> url_host(std::string_view url);

// Whether a host (as url_host gives it) is this machine: "localhost" or a name
// under it, 127.0.0.0/8, ::1.
bool is_loopback_host(std::string_view host);

// Whether a host is this machine, a link-local or a private network address:
// loopback, 0.0.0.0/8, 10/8, 172.16/12, 192.168/16, 169.254/16, ::, fe80::/10,
// fc00::/7, and the IPv4 forms of these mapped into IPv6. A name other than
// localhost is not resolved: it counts as public.
bool is_local_network_host(std::string_view host);

}  // namespace tintorel::http
