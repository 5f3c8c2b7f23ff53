#include "shell/gtk/page_scheme.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <string>

namespace tintorel::app {
namespace {

struct MimeType {
  std::string_view extension;
  std::string_view type;
};

constexpr MimeType mime_types[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".webp", "image/webp"},
    {".gif", "image/gif"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".txt", "text/plain; charset=utf-8"},
    {".wasm", "application/wasm"},
};

const PageAsset* find_asset(PageAssets assets, std::string_view path) {
  if (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) path = "index.html";
  const auto found = std::ranges::find(assets, path, &PageAsset::path);
  return found == assets.end() ? nullptr : &*found;
}

struct ServedFiles {
  PageAssets assets;
  const PictureSource* pictures;
};

// Answers `request` with `bytes`, which the stream takes over.
void respond(WebKitURISchemeRequest* request, GBytes* bytes, std::string_view mime) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  const std::string content_type(mime);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", page_content_policy);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const ServedFiles& files = *static_cast<const ServedFiles*>(data);
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  if (const PageAsset* asset = find_asset(files.assets, path)) {
    return respond(request, g_bytes_new_static(asset->bytes.data(), asset->bytes.size()), mime_type_of(asset->path));
  }
  if (path.starts_with('/')) path.remove_prefix(1);
  auto picture = *files.pictures ? (*files.pictures)(path) : std::nullopt;
  if (picture) {
    auto* bytes = new std::string(std::move(picture->bytes));
    return respond(request,
                   g_bytes_new_with_free_func(bytes->data(), bytes->size(),
                                              [](gpointer owned) { delete static_cast<std::string*>(owned); }, bytes),
                   picture->mime);
  }
  GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s is not part of the page",
                              webkit_uri_scheme_request_get_uri(request));
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace

std::string_view mime_type_of(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : path.substr(dot);
  for (const MimeType& mime : mime_types) {
    if (mime.extension == extension) return mime.type;
  }
  return "application/octet-stream";
}

bool is_page_address(std::string_view uri) {
  const std::string text(uri);
  const char* scheme = g_uri_peek_scheme(text.c_str());
  return scheme != nullptr && std::string_view(scheme) == page_scheme;
}

void register_page_scheme(WebKitWebContext* context, PageAssets assets, const PictureSource& pictures) {
  const std::string scheme(page_scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, new ServedFiles{assets, &pictures},
                                         [](gpointer data) { delete static_cast<ServedFiles*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tintorel::app
