#include "http/http_get.hpp"

#include "http/transfers_ending.hpp"
#include "platform/linux/curl_library.hpp"
#include "result.hpp"
#include "text/ascii.hpp"

#include <boost/beast/http/status.hpp>
#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <memory>

namespace tintorel::http {
namespace {

// What the callbacks gather while curl runs one request.
struct Transfer {
  const Request& request;
  Response response;
  bool head_complete = false;
  bool stopped_at_limit = false;
  std::string location = {};  // the last response's redirect target, as sent
};

std::string_view without_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

std::string_view trim_spaces(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The value of "Name: value" when the line's name is `name` (any case).
std::optional<std::string_view> header_value(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return std::nullopt;
  if (text::to_ascii_lowercase(line.substr(0, name.size())) != name) return std::nullopt;
  return trim_spaces(line.substr(name.size() + 1));
}

std::optional<std::uint64_t> parse_length(std::string_view digits) {
  std::uint64_t length = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return length;
}

// One line of a response head; every response of a redirect chain starts afresh with
// its status line. Returning fewer bytes than given stops the transfer.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  Response& response = transfer.response;
  const std::size_t bytes = size * count;
  const std::string_view line = without_line_end(std::string_view(data, bytes));

  if (line.starts_with("HTTP/")) {
    const auto space = line.find(' ');
    int status = 0;
    if (space != std::string_view::npos) std::from_chars(line.data() + space + 1, line.data() + line.size(), status);
    response = Response{.status = status};
    transfer.head_complete = false;
    transfer.location.clear();
  } else if (const auto location = header_value(line, "location")) {
    transfer.location = std::string(*location);
  } else if (const auto length = header_value(line, "content-length")) {
    response.content_length = parse_length(*length);
  } else if (const auto type = header_value(line, "content-type")) {
    response.content_type = std::string(*type);
  } else if (line.empty()) {
    transfer.head_complete = true;
    if (response.success() && response.content_length && *response.content_length > transfer.request.body_limit) {
      response.over_limit = response.content_length;
      transfer.stopped_at_limit = true;
      return 0;
    }
  }
  return bytes;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::string& body = transfer.response.body;
  const std::size_t bytes = size * count;
  if (body.size() + bytes > transfer.request.body_limit) {
    transfer.response.over_limit = body.size() + bytes;
    transfer.stopped_at_limit = true;
    return 0;
  }
  body.append(data, bytes);
  return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (transfer.head_complete) {
    transfer.request.progress(static_cast<std::uint64_t>(received), transfer.response.content_length);
  }
  return 0;
}

// A file of trusted root certificates that replaces the system's, by the convention
// curl's own tool follows (a test CA, a company's inspecting proxy).
const char* ca_bundle_override() {
  for (const char* name : {"CURL_CA_BUNDLE", "SSL_CERT_FILE"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

struct CurlDeleter {
  const platform::CurlLibrary* curl;
  void operator()(CURL* handle) const { curl->easy_cleanup(handle); }
};

bool starts_over_tls(std::string_view url) { return text::to_ascii_lowercase(url.substr(0, 8)) == "https://"; }

void configure(const platform::CurlLibrary& library, CURL* curl, Transfer& transfer, char* error_buffer) {
  const Request& request = transfer.request;
  const auto set = library.easy_setopt;
  set(curl, CURLOPT_URL, request.url.c_str());
  set(curl, CURLOPT_ERRORBUFFER, error_buffer);
  set(curl, CURLOPT_NOSIGNAL, 1L);
  set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A request that starts over TLS stays on TLS: a redirect to plain http would hand
  // what comes next to anyone on the path.
  set(curl, CURLOPT_REDIR_PROTOCOLS_STR, starts_over_tls(request.url) ? "https" : "http,https");
  set(curl, CURLOPT_FOLLOWLOCATION, 1L);
  set(curl, CURLOPT_MAXREDIRS, 10L);
  set(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  set(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
  set(curl, CURLOPT_USERAGENT, "tintorel/" TINTOREL_VERSION);
  if (const char* bundle = ca_bundle_override()) set(curl, CURLOPT_CAINFO, bundle);
  set(curl, CURLOPT_HEADERFUNCTION, on_header);
  set(curl, CURLOPT_HEADERDATA, &transfer);
  set(curl, CURLOPT_WRITEFUNCTION, on_body);
  set(curl, CURLOPT_WRITEDATA, &transfer);
  if (request.progress) {
    set(curl, CURLOPT_NOPROGRESS, 0L);
    set(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    set(curl, CURLOPT_XFERINFODATA, &transfer);
  }
}

// How a transfer ended: libcurl's result, CURLE_ABORTED_BY_CALLBACK when the
// program's end stopped it. A transfer stopped during its name lookup is abandoned:
// its handles are left to the end of the process, since freeing them waits for the
// lookup's thread, which nothing interrupts (a name server that never answers holds
// it for as long as the system's resolver tries).
struct Performed {
  CURLcode code;
  bool abandoned = false;
};

bool name_lookup_pending(const platform::CurlLibrary& library, CURL* curl) {
  curl_off_t looked_up = 0;
  return library.easy_getinfo(curl, CURLINFO_NAMELOOKUP_TIME_T, &looked_up) == CURLE_OK && looked_up == 0;
}

// Runs the transfer to its end, looking every 200 ms whether the program is ending:
// then it stops in whatever phase it is, a name lookup included, which no callback of
// libcurl's interrupts.
Performed perform(const platform::CurlLibrary& library, CURL* curl) {
  CURLM* multi = library.multi_init();
  if (multi == nullptr) return Performed{CURLE_FAILED_INIT};
  library.multi_add_handle(multi, curl);
  CURLcode code = CURLE_ABORTED_BY_CALLBACK;
  for (int running = 1; running > 0 && !transfers_ending();) {
    if (library.multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    if (running > 0) library.multi_poll(multi, nullptr, 0, 200, nullptr);
  }
  int left = 0;
  while (const CURLMsg* message = library.multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE) code = message->data.result;
  }
  if (code == CURLE_ABORTED_BY_CALLBACK && name_lookup_pending(library, curl)) return Performed{code, true};
  library.multi_remove_handle(multi, curl);
  library.multi_cleanup(multi);
  return Performed{code};
}

}  // namespace

std::string Response::status_text() const {
  return fmt::format("{} {}", status, reason);
}

Result<Response> get(const Request& request) {
  if (transfers_ending()) return std::unexpected(std::string(ending_error));
  const auto library = platform::curl_library();
  if (!library) return std::unexpected("could not start an HTTP transfer: " + library.error());
  std::unique_ptr<CURL, CurlDeleter> curl((*library)->easy_init(), CurlDeleter{*library});
  if (!curl) return std::unexpected("could not start an HTTP transfer");
  Transfer transfer{.request = request, .response = {}};
  char error_buffer[CURL_ERROR_SIZE] = {};
  configure(**library, curl.get(), transfer, error_buffer);

  const Performed performed = perform(**library, curl.get());
  if (performed.abandoned) {
    (void)curl.release();
    return std::unexpected(std::string(ending_error));
  }
  const CURLcode code = performed.code;
  Response& response = transfer.response;
  response.reason = std::string(boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(response.status)));
  if (transfer.stopped_at_limit) {
    response.body = std::string();
    return std::move(response);
  }
  if (code == CURLE_OK) return std::move(response);
  if (code == CURLE_ABORTED_BY_CALLBACK) return std::unexpected(std::string(ending_error));
  if (code == CURLE_UNSUPPORTED_PROTOCOL && transfer.head_complete) {
    return std::unexpected(
        fmt::format("{}: a redirect to {} leaves https; it was not followed", request.url, transfer.location));
  }
  const std::string reason = error_buffer[0] != '\0' ? error_buffer : (*library)->easy_strerror(code);
  if (!transfer.head_complete) return std::unexpected(reason);
  response.body = std::string();
  response.body_error = reason;
  return std::move(response);
}

}  // namespace tintorel::http
