/*
 * Answers WebKit's requests for the app's own URI scheme out of the app's assets. Registration
 * hands WebKit the serve callback together with the address of the app context. For each request
 * serve checks the URI, looks up the path and ends the request through one of two helpers, with an
 * error or with a full response. The lookup gives back a variant, and its type decides between the
 * two.
 */
#include "shell/asset_scheme.h"

#include <libsoup/soup.h>

#include <string>
#include <variant>

#include "app/asset_server.h"
#include "app/permissions.h"
#include "shell/gobject_ptr.h"

namespace tarnwick::shell {
namespace {

GQuark asset_error_quark() { return g_quark_from_static_string("tarnwick-asset-error"); }

// Every refusal here carries code 404 in the app's own error domain, whatever the reason; the text
// tells them apart. The error is still owned here after the call and is freed on return.
void finish_with_error(WebKitURISchemeRequest* request, const std::string& message) {
  GErrorPtr error(g_error_new_literal(asset_error_quark(), 404, message.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void finish_with_response(WebKitURISchemeRequest* request, app::SchemeResponse&& answer) {
  // The bytes move into GBytes, which frees them when WebKit has read the stream.
  auto* data = new std::string(std::move(answer.data));
  // The free function gets the string object, not the address of its bytes, so deleting it
  // releases both. The string sits on the heap because the stream may be read after this function
  // has returned.
  GBytesPtr bytes(g_bytes_new_with_free_func(data->data(), data->size(),
                                             [](gpointer owned) { delete static_cast<std::string*>(owned); }, data));
  // Asked of the GBytes because answer.data has been moved from.
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes.get()));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer.media_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve(WebKitURISchemeRequest* request, gpointer app_pointer) {
  const auto& app = *static_cast<const app::AppContext*>(app_pointer);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // WebKit's C strings are replaced by "" when null, here and for the path below, since no
  // std::string may be built from a null pointer.
  if (!app::is_app_uri(uri ? uri : "")) {
    finish_with_error(request, std::string("not served: ") + (uri ? uri : ""));
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto answer = app::serve_asset(app.assets, path ? path : "", app.content_security_policy);
  if (auto* failure = std::get_if<app::SchemeFailure>(&answer)) {
    finish_with_error(request, failure->message);
  } else {
    // Moved out of the variant so that a large asset is not copied.
    finish_with_response(request, std::move(std::get<app::SchemeResponse>(answer)));
  }
}

}  // namespace

// The const_cast only fits the address into a gpointer; serve casts it back to const. No destroy
// function is given, so WebKit never frees the context object.
void register_asset_scheme(WebKitWebContext* context, const app::AppContext& app) {
  const std::string scheme(app::app_scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, const_cast<app::AppContext*>(&app), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tarnwick::shell
