#include "http/url_host.hpp"

#include "platform/windows/wide_text.hpp"
#include "text/ascii.hpp"

#include <winsock2.h>
#include <windows.h>
#include <winhttp.h>
#include <ws2tcpip.h>

#include <string>

namespace tintorel::http {
namespace {

std::string ascii_only(std::wstring_view text) {
  std::string bytes;
  for (const wchar_t c : text) {
    if (c > 0x7F) return {};  // a host WinHTTP sends as it is; none of ours to compare
    bytes.push_back(static_cast<char>(c));
  }
  return bytes;
}

// The system's resolver reads an IPv4 address in the old forms too (one number, octal,
// hexadecimal parts): such a host is the address it reaches, in its dotted form.
std::string dotted_if_numeric(const std::string& host) {
  if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEFxX.") != std::string::npos) return host;
  const unsigned long address = ::inet_addr(host.c_str());
  if (address == INADDR_NONE && host != "255.255.255.255") return host;
  in_addr parts{};
  parts.s_addr = address;
  char text[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &parts, text, sizeof text) == nullptr) return host;
  return text;
}

}  // namespace

std::optional<std::string> url_host(std::string_view url) {
  const std::wstring wide = platform::windows::widen(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = parts.dwSchemeLength = static_cast<DWORD>(-1);
  if (wide.empty() || !::WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;
  std::string name = ascii_only(std::wstring_view(parts.lpszHostName, parts.dwHostNameLength));
  // An IPv6 literal is the text between the brackets after "//" (Wine's parser cuts
  // such a host at its first colon).
  if (name.starts_with('[')) {
    const std::size_t open = url.find("//[");
    const std::size_t close = open == std::string_view::npos ? open : url.find(']', open);
    if (close == std::string_view::npos) return std::nullopt;
    name = std::string(url.substr(open + 3, close - open - 3));
  }
  if (name.empty()) return std::nullopt;
  if (const auto zone = name.find('%'); zone != std::string::npos) name.resize(zone);
  return dotted_if_numeric(text::to_ascii_lowercase(name));
}

}  // namespace tintorel::http
