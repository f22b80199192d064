// Page requests: every address under the application origin is answered by
// the page serving, on the UI thread, with its status, content type and
// headers (the content security policy among them); an address that no page
// file answers gets a 404.
#include <shlwapi.h>

#include <string>
#include <string_view>

#include "pages/serve_page.h"
#include "platform/win32/wide_path.h"
#include "shell/win32/error_text.h"
#include "shell/win32/win32_shell_app.h"

namespace vsi {
namespace {

using win32::ComPtr;

const char* reason_phrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "";
  }
}

// The raw header lines that CreateWebResourceResponse takes, one a line.
std::string header_lines(const PageResponse& response) {
  std::string lines = "Content-Type: " + response.content_type;
  for (const auto& [name, value] : response.headers) lines += "\n" + name + ": " + value;
  return lines;
}

HRESULT answer(ShellApp& app, ICoreWebView2WebResourceRequestedEventArgs* args, const PageResponse& response) {
  ComPtr<IStream> body = ComPtr<IStream>::adopt(
      SHCreateMemStream(reinterpret_cast<const BYTE*>(response.body.data()), static_cast<UINT>(response.body.size())));
  if (!body) return E_OUTOFMEMORY;
  auto reason = win32::utf8_to_utf16(reason_phrase(response.status));
  auto headers = win32::utf8_to_utf16(header_lines(response));
  if (!reason || !headers) return E_INVALIDARG;
  ComPtr<ICoreWebView2WebResourceResponse> made;
  const HRESULT result =
      app.environment->CreateWebResourceResponse(body.get(), response.status, reason->c_str(), headers->c_str(), made.put());
  if (FAILED(result)) return result;
  return args->put_Response(made.get());
}

HRESULT on_request(ShellApp& app, ICoreWebView2WebResourceRequestedEventArgs* args) {
  if (!app.environment) return S_OK;
  ComPtr<ICoreWebView2WebResourceRequest> request;
  LPWSTR raw_uri = nullptr;
  if (FAILED(args->get_Request(request.put())) || !request || FAILED(request->get_Uri(&raw_uri))) return S_OK;
  const std::wstring uri = win32::take_co_string(raw_uri);
  // Requests of other addresses are the network's; the filter lets only the
  // origin's through anyway.
  if (!is_application_address(uri)) return S_OK;

  PageResponse missing;
  missing.status = 404;
  missing.content_type = "text/plain";
  auto address = win32::utf16_to_utf8(uri);
  if (!address) return answer(app, args, missing);
  const std::string_view path = std::string_view(*address).substr(std::string_view(shell_origin).size());
  auto response =
      serve_page_request(*app.input.pages, path, shell_origin, app.input.settings.content_security_policy);
  return answer(app, args, response ? *response : missing);
}

}  // namespace

Status<std::string> serve_pages(ShellApp& app) {
  auto handler = win32::make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
      [&app](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) { return on_request(app, args); });
  EventRegistrationToken token{};
  HRESULT result = app.webview->add_WebResourceRequested(handler.get(), &token);
  if (FAILED(result)) {
    return fail("the web view's page requests could not be taken: " + win32::hresult_text(result));
  }
  const std::wstring filter = origin_address("*");
  result = app.webview->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (FAILED(result)) {
    return fail("the web view's page requests could not be taken: " + win32::hresult_text(result));
  }
  return Ok{};
}

}  // namespace vsi
