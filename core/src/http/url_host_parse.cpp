/*
 * Has libcurl split a URL and returns the host of an http or https one, normalised for comparison.
 * Any step that fails, loading the library included, gives nullopt. The handle and the strings
 * libcurl allocates are freed through the same function table that made them.
 */
#include "http/url_host.hpp"

#include "platform/linux/curl_library.hpp"
#include "text/ascii.hpp"

#include <memory>

namespace tintorel::http {
namespace {

// Keeps a pointer to the function table, which must outlive the handle.
struct UrlDeleter {
  const platform::CurlLibrary* curl;
  void operator()(CURLU* url) const { curl->url_cleanup(url); }
};
struct TextDeleter {
  const platform::CurlLibrary* curl;
  void operator()(char* text) const { curl->free(text); }
};

}  // namespace

std::optional<std::string> url_host(std::string_view url) {
  const auto library = platform::curl_library();
  if (!library) return std::nullopt;
  const platform::CurlLibrary& curl = **library;
  const std::unique_ptr<CURLU, UrlDeleter> parsed(curl.url(), UrlDeleter{&curl});
  if (!parsed) return std::nullopt;
  // libcurl reads up to a terminating null, which a string_view does not promise.
  const std::string text(url);
  // With no flags libcurl neither guesses nor defaults a scheme, so "h/a" fails here.
  if (curl.url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  char* scheme = nullptr;
  if (curl.url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return std::nullopt;
  // Owned before the scheme is checked, so the early return frees it too.
  const std::unique_ptr<char, TextDeleter> scheme_text(scheme, TextDeleter{&curl});
  if (std::string_view(scheme) != "http" && std::string_view(scheme) != "https") return std::nullopt;
  char* host = nullptr;
  if (curl.url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return std::nullopt;
  const std::unique_ptr<char, TextDeleter> host_text(host, TextDeleter{&curl});
  std::string_view name(host);
  // "[::1]" has five characters; the three from index 1 are "::1".
  if (name.starts_with('[') && name.ends_with(']')) name = name.substr(1, name.size() - 2);
  if (const auto zone = name.find('%'); zone != std::string_view::npos) name = name.substr(0, zone);
  return text::to_ascii_lowercase(name);
}

}  // namespace tintorel::http
