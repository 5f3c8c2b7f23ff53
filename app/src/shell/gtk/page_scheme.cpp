/*
 * Answers WebKit's requests for the page's scheme from memory. serve looks the path up among the
 * built-in files, then asks the picture source, and fails the request as not found when neither
 * has it. respond wraps the bytes it is given in a response with the headers every answer carries.
 * register_page_scheme ties serve to a web context, together with a ServedFiles record that is
 * deleted through the callback passed with it.
 */
#include "shell/gtk/page_scheme.hpp"

#include "shell/page_files.hpp"

#include <libsoup/soup.h>

#include <string>

namespace tintorel::app {
namespace {

// The picture source is kept by pointer, so a function assigned to it after registration is used
// from the next request on.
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
  // The response takes over the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Drops only this function's references: the response holds the stream and the stream holds the
  // bytes for as long as WebKit reads them.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const ServedFiles& files = *static_cast<const ServedFiles*>(data);
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  if (const PageAsset* asset = find_page_file(files.assets, path)) {
    // The asset's bytes are not copied, so they must stay in place while the response is read.
    return respond(request, g_bytes_new_static(asset->bytes.data(), asset->bytes.size()), mime_type_of(asset->path));
  }
  // find_page_file strips the slash only from its own view, so it is stripped again here:
  // "/pictures/a" is asked for as "pictures/a".
  if (path.starts_with('/')) path.remove_prefix(1);
  // Calling an empty std::function would throw, so a source that is not set counts as having no
  // picture.
  auto picture = *files.pictures ? (*files.pictures)(path) : std::nullopt;
  if (picture) {
    // Moved to the heap so that the GBytes can point into the string; its free function deletes
    // the string with the last reference.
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
