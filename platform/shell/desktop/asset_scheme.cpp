/*
 * Serves the program's own pages to WebKit through a custom URI scheme. Each request's path goes
 * to the shared server function. Its reply becomes a 200 response with its content type and
 * optional Content-Security-Policy header. No reply becomes an empty 404 text/plain response.
 */
#include "platform/shell/desktop/asset_scheme.h"

#include <libsoup/soup.h>

#include <utility>
#include <vector>

namespace shell::desktop {
namespace {

// Heap record handed to WebKit as the scheme's user data; WebKit's destroy callback deletes it
// when the scheme is dropped.
struct AssetScheme {
  std::shared_ptr<OwnPageServer> server;
};

void finish(WebKitURISchemeRequest* request, std::vector<std::uint8_t> body, guint status, const char* content_type,
            const std::optional<std::string>& policy) {
  // The body moves to the heap so that the GBytes owns it: the free function deletes the vector
  // when the last reference to the bytes goes, after WebKit has read the stream.
  auto* owned = new std::vector<std::uint8_t>(std::move(body));
  g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); },
      owned);
  // The g_autoptr variables release only this function's references; the stream and response live
  // on inside WebKit.
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type);
  // The type as a header too, so that the page's own requests see it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type);
  if (policy) soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
}

// Calls the server at request time through the shared pointer, so whatever function it holds then
// answers.
void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* scheme = static_cast<const AssetScheme*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is asked for as the empty path.
  std::optional<OwnPageReply> served = (*scheme->server)(path != nullptr ? path : "");
  if (!served) {
    // An empty body and no policy header.
    finish(request, {}, SOUP_STATUS_NOT_FOUND, "text/plain", std::nullopt);
    return;
  }
  finish(request, std::move(served->body), SOUP_STATUS_OK, served->content_type.c_str(),
         served->content_security_policy);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* web_context, const std::string& scheme,
                           std::shared_ptr<OwnPageServer> server) {
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), on_request,
                                         new AssetScheme{std::move(server)},
                                         [](gpointer data) { delete static_cast<AssetScheme*>(data); });
}

}  // namespace shell::desktop
