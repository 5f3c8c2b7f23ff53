/*
 * Performs a blocking GET through WinHTTP, one exchange per address. get() opens the session, then
 * loops: send() delivers a response head, a redirect replaces the address and starts another
 * round, and any other answer has its body read by read_body(). One deadline, fixed at the start,
 * is shared by the whole chain. Failures before a final head become the error of the result; later
 * ones are recorded in the Response.
 */
#include "http/http_get.hpp"

#include "http/transfers_ending.hpp"
#include "platform/windows/wide_text.hpp"
#include "result.hpp"
#include "text/ascii.hpp"

#include <boost/beast/http/status.hpp>
#include <fmt/format.h>
#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <memory>
#include <string>

// WinHTTP: the system's proxy settings and certificate store, as every Windows program
// that fetches over HTTP. Redirects are followed here, not by WinHTTP, so that the rules
// of http_get.hpp (at most ten, https never to http) hold as on Linux.

namespace tintorel::http {
namespace {

using platform::windows::narrow;
using platform::windows::widen;

// Ten redirects are followed; an eleventh ends the request with an error.
constexpr int redirect_limit = 10;

// HINTERNET is a plain void pointer, so unique_ptr<void> can own it; the deleter is not run for
// null.
struct HandleCloser {
  void operator()(HINTERNET handle) const { ::WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The system's sentence for a WinHTTP error, e.g. "The operation timed out".
std::string winhttp_reason(DWORD code) {
  // With ALLOCATE_BUFFER the function stores a pointer to its own buffer here, which is why the
  // address is cast to a text pointer and the buffer is released with LocalFree. The HMODULE flag
  // is needed because WinHTTP's messages are in winhttp.dll's table.
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      ::GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason = length > 0 ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) ::LocalFree(text);
  while (!reason.empty() && (reason.back() == L'\r' || reason.back() == L'\n' || reason.back() == L'.')) reason.pop_back();
  if (reason.empty()) return fmt::format("HTTP transfer failed (WinHTTP error {})", code);
  return narrow(reason);
}

// Call it directly after the failed call: another system call may replace the thread's last error.
std::string last_reason() { return winhttp_reason(::GetLastError()); }

bool is_https(std::string_view url) { return text::to_ascii_lowercase(url.substr(0, 8)) == "https://"; }
bool is_http(std::string_view url) { return text::to_ascii_lowercase(url.substr(0, 7)) == "http://"; }

// Asks twice: the first call has no buffer and fails with the needed size, the second fetches the
// value. Sizes are in bytes, not characters, and the final one leaves out the terminating zero.
// None when the response lacks the header.
std::optional<std::wstring> header(HINTERNET request, DWORD query) {
  DWORD size = 0;
  ::WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!::WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size, WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  value.resize(size / sizeof(wchar_t));
  return value;
}

std::optional<std::uint64_t> parse_length(const std::wstring& digits) {
  // std::stoull alone would accept leading spaces or a sign, and would read "12a" as 12.
  if (digits.empty() || digits.find_first_not_of(L"0123456789") != std::wstring::npos) return std::nullopt;
  return std::stoull(digits);
}

// Never below 1, even past the deadline, because WinHTTP takes a time-out of 0 as no limit at all.
int milliseconds_left(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::int64_t>(left.count(), 1));
}

// One exchange with the server of `url`: the request sent and the response head read.
struct Exchange {
  // Members are destroyed in reverse order, so the request handle closes before the connection it
  // was opened on.
  Handle connection;
  Handle request;
};

// The time-outs are derived from what is left of the deadline: if earlier redirects used 3 s of a
// 10 s request, this exchange starts with about 7000 ms.
Result<Exchange> send(HINTERNET session, const std::string& url, const Request& options,
                      std::chrono::steady_clock::time_point deadline) {
  const std::wstring wide_url = widen(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 with a null pointer asks for a pointer into wide_url instead of a copy. The
  // parts are therefore not zero-terminated, must be read with their lengths, and are valid only
  // while wide_url lives.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = parts.dwSchemeLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(wide_url.c_str(), 0, 0, &parts)) return std::unexpected(fmt::format("{}: not an address", url));
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The extra part holds the query and the fragment: "/a" and "?b=1#c" join to "/a?b=1#c", which
  // is cut to "/a?b=1" below.
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";
  // Fragments stay with the client.
  if (const auto hash = path.find(L'#'); hash != std::wstring::npos) path.resize(hash);

  const int left = milliseconds_left(deadline);
  ::WinHttpSetTimeouts(session, left, std::min(left, static_cast<int>(options.connect_timeout.count())), left, left);
  Exchange exchange;
  exchange.connection.reset(::WinHttpConnect(session, host.c_str(), parts.nPort, 0));
  if (!exchange.connection) return std::unexpected(last_reason());
  const DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  exchange.request.reset(::WinHttpOpenRequest(exchange.connection.get(), L"GET", path.c_str(), nullptr,
                                              WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (!exchange.request) return std::unexpected(last_reason());
  // The time limits on the request itself too: not every WinHTTP (Wine's) hands the
  // session's down.
  ::WinHttpSetTimeouts(exchange.request.get(), left, std::min(left, static_cast<int>(options.connect_timeout.count())),
                       left, left);
  // The wait for the response head has a limit of its own, apart from the receive time-out set
  // above.
  DWORD response_limit = static_cast<DWORD>(left);
  ::WinHttpSetOption(exchange.request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_limit, sizeof response_limit);
  // Otherwise WinHTTP would follow redirects itself, and get() could not count them or check their
  // scheme.
  DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  ::WinHttpSetOption(exchange.request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
  if (!::WinHttpSendRequest(exchange.request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !::WinHttpReceiveResponse(exchange.request.get(), nullptr)) {
    return std::unexpected(last_reason());
  }
  return exchange;
}

Response response_head(HINTERNET request) {
  Response response;
  // Without a status the value stays 0, which get() treats as neither a redirect nor a success.
  if (const auto status = header(request, WINHTTP_QUERY_STATUS_CODE)) response.status = std::stoi(*status);
  response.reason = std::string(boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(response.status)));
  if (const auto length = header(request, WINHTTP_QUERY_CONTENT_LENGTH)) response.content_length = parse_length(*length);
  if (const auto type = header(request, WINHTTP_QUERY_CONTENT_TYPE)) response.content_type = narrow(*type);
  return response;
}

// Reads the body into `response` up to the limit and the deadline, reporting progress.
void read_body(HINTERNET request, const Request& options, std::chrono::steady_clock::time_point deadline,
               Response& response) {
  // Each early exit below empties the body, so a caller gets either the whole body or none, with
  // body_error or over_limit telling why.
  std::string& body = response.body;
  for (;;) {
    // WinHTTP's time-outs bound single waits, not their sum; a server that trickles bytes is
    // stopped by this check between chunks.
    if (std::chrono::steady_clock::now() >= deadline) {
      body.clear();
      response.body_error = winhttp_reason(ERROR_WINHTTP_TIMEOUT);
      return;
    }
    // A wait for the head is bounded by WinHTTP's time-outs alone; the body stops here.
    if (transfers_ending()) {
      body.clear();
      response.body_error = std::string(ending_error);
      return;
    }
    DWORD available = 0;
    // Blocks until data is there or the body has ended, which it reports as 0 bytes.
    if (!::WinHttpQueryDataAvailable(request, &available)) {
      body.clear();
      response.body_error = last_reason();
      return;
    }
    if (available == 0) {
      // The end of the body; before the announced length it is a connection lost.
      if (response.content_length && body.size() < *response.content_length) {
        // The message must be built before the body is cleared, as it uses its size: "600 of 1000
        // bytes".
        response.body_error = fmt::format("the connection closed with {} of {} bytes received", body.size(),
                                          *response.content_length);
        body.clear();
      }
      return;
    }
    // Tested before the chunk is stored: with a limit of 100, 90 bytes held and 20 waiting,
    // over_limit becomes 110. Exactly 100 bytes would pass.
    if (body.size() + available > options.body_limit) {
      response.over_limit = body.size() + available;
      body.clear();
      return;
    }
    const std::size_t start = body.size();
    body.resize(start + available);
    DWORD read = 0;
    if (!::WinHttpReadData(request, body.data() + start, available, &read)) {
      body.clear();
      response.body_error = last_reason();
      return;
    }
    // A read may deliver less than was asked for; the unused tail is cut off so that the next
    // chunk follows without a gap.
    body.resize(start + read);
    if (options.progress) options.progress(body.size(), response.content_length);
  }
}

}  // namespace

std::string Response::status_text() const { return fmt::format("{} {}", status, reason); }

Result<Response> get(const Request& request) {
  if (transfers_ending()) return std::unexpected(std::string(ending_error));
  const auto deadline = std::chrono::steady_clock::now() + request.timeout;
  const std::wstring agent = widen("tintorel/" TINTOREL_VERSION);
  Handle session(::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
  // Before Windows 8.1 (and on Wine) the automatic proxy is unknown: the configured one.
  if (!session) {
    session.reset(::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                WINHTTP_NO_PROXY_BYPASS, 0));
  }
  if (!session) return std::unexpected("could not start an HTTP transfer: " + last_reason());

  // Taken from the first address, so the https rule covers the whole chain and not just one step.
  const bool over_tls = is_https(request.url);
  std::string url = request.url;
  if (!is_http(url) && !is_https(url)) return std::unexpected(fmt::format("{}: only http and https are fetched", url));
  for (int redirects = 0;; ++redirects) {
    auto exchange = send(session.get(), url, request, deadline);
    if (!exchange) return std::unexpected(exchange.error());
    Response response = response_head(exchange->request.get());
    // 304 announces an unchanged document, not a new address. A 3xx answer without a Location
    // header is likewise returned as an ordinary response.
    const bool redirect = response.status >= 300 && response.status <= 399 && response.status != 304;
    const auto location = redirect ? header(exchange->request.get(), WINHTTP_QUERY_LOCATION) : std::nullopt;
    if (location && redirects == redirect_limit) {
      return std::unexpected(fmt::format("{}: more than {} redirects; the last was not followed", request.url, redirect_limit));
    }
    if (location) {
      // A relative target is below the current address's server.
      std::string next = narrow(*location);
      if (next.starts_with("//")) {
        next = url.substr(0, url.find("//")) + next;  // the same scheme, another server
      } else if (!is_http(next) && !is_https(next)) {
        next = url.substr(0, url.find('/', url.find("//") + 2)) + (next.starts_with('/') ? "" : "/") + next;
      }
      // Checked after the target is made absolute, so that a relative one is judged by the scheme
      // it inherits.
      if (over_tls && !is_https(next)) {
        return std::unexpected(fmt::format("{}: a redirect to {} leaves https; it was not followed", request.url, next));
      }
      url = std::move(next);
      continue;
    }
    // Only a successful response is refused by its announced length; the body of an error answer
    // is still read, up to the same limit.
    if (response.success() && response.content_length && *response.content_length > request.body_limit) {
      response.over_limit = response.content_length;
      return response;
    }
    read_body(exchange->request.get(), request, deadline, response);
    return response;
  }
}

}  // namespace tintorel::http
