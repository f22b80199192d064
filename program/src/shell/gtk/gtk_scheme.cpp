// Page requests: every address under the application origin is answered by
// the page serving, on the main thread, with its status, content type and
// headers (the content security policy among them).
#include <string>
#include <string_view>

#include "pages/serve_page.h"
#include "shell/gtk/gtk_shell_app.h"

namespace vsi {
namespace {

// "vsi://localhost/assets/bg.jpg?x" → "/assets/bg.jpg?x"; nothing for an
// address of another host.
bool path_under_origin(std::string_view uri, std::string_view& path) {
  const std::string_view origin = shell_origin;
  if (!uri.starts_with(origin)) return false;
  path = uri.substr(origin.size());
  // An empty rest, the bare origin, is accepted and passed on as an empty path.
  return path.empty() || path.front() == '/' || path.front() == '?' || path.front() == '#';
}

void finish_without_file(WebKitURISchemeRequest* request, const char* why) {
  // Every failure is reported as not found, whatever the reason; `why` is only the error's text.
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, why);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void on_page_request(WebKitURISchemeRequest* request, gpointer data) {
  const ShellApp& app = *static_cast<const ShellApp*>(data);
  std::string_view path;
  if (!path_under_origin(webkit_uri_scheme_request_get_uri(request), path)) {
    finish_without_file(request, "the address is not under the application origin");
    return;
  }
  // The serving gets the path together with its query and fragment; no answer means no page file
  // matched it.
  auto response = serve_page_request(*app.input.pages, path, shell_origin, app.input.settings.content_security_policy);
  if (!response) {
    finish_without_file(request, "no page file answers this address");
    return;
  }

  // The body moves into the stream without a copy.
  auto* body = new std::string(std::move(response->body));
  // The string goes to the heap and its buffer is lent to GBytes. The free function deletes it
  // once the last holder of the bytes lets go, so the body outlives this handler.
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer owned) { delete static_cast<std::string*>(owned); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response->status), nullptr);
  webkit_uri_scheme_response_set_content_type(answer, response->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response->headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the headers over
  webkit_uri_scheme_request_finish_with_response(request, answer);
  // Each object this handler created holds a reference of its own, released here once the request
  // is finished.
  g_object_unref(answer);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_page_scheme(ShellApp& app) {
  const std::string_view origin = shell_origin;
  const std::string scheme(origin.substr(0, origin.find(':')));
  webkit_web_context_register_uri_scheme(app.context, scheme.c_str(), on_page_request, &app, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(app.context);
  // Both registrations go on the context's security manager, so they hold for every view made from
  // this context.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace vsi
