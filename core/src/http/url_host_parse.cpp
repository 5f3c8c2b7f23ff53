#include "http/url_host.hpp"

#include "text/ascii.hpp"

#include <curl/curl.h>

#include <memory>

namespace tintorel::http {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

}  // namespace

std::optional<std::string> url_host(std::string_view url) {
  const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed) return std::nullopt;
  const std::string text(url);
  if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  char* scheme = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return std::nullopt;
  const std::unique_ptr<char, TextDeleter> scheme_text(scheme);
  if (std::string_view(scheme) != "http" && std::string_view(scheme) != "https") return std::nullopt;
  char* host = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return std::nullopt;
  const std::unique_ptr<char, TextDeleter> host_text(host);
  std::string_view name(host);
  if (name.starts_with('[') && name.ends_with(']')) name = name.substr(1, name.size() - 2);
  if (const auto zone = name.find('%'); zone != std::string_view::npos) name = name.substr(0, zone);
  return text::to_ascii_lowercase(name);
}

}  // namespace tintorel::http
