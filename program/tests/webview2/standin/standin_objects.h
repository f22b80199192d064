// The stand-in engine's objects that the program holds: the environment,
// the controller, its settings and the web view, and the responses the
// program makes through the environment.
#pragma once

#include <windows.h>

#include <string>

#include <nlohmann/json.hpp>

#include "standin_com.h"
#include "standin_engine.h"
#include "webview2_stubs.h"

namespace vsi::standin {

// One "call" line of the record.
void record_call(const char* method, nlohmann::json details = nlohmann::json::object());

struct Response : StubsOf<ICoreWebView2WebResourceResponse>::type {
  Response(IStream* content, int status, std::wstring reason, std::wstring headers);
  ~Response() override;
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override;
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override;
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override;
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override;
  // Reads the content stream to its end, as the engine does.
  ServedResponse served() const;

  IStream* content_ = nullptr;
  int status_ = 0;
  std::wstring reason_;
  std::wstring headers_;
};
// The response if it is one of the stand-in's own, else null.
Response* our_response(ICoreWebView2WebResourceResponse* response);

ICoreWebView2Settings* make_settings();

// The web view; created with the controller.
ICoreWebView2* make_web_view(HWND window);
void close_web_view(ICoreWebView2* view);

}  // namespace vsi::standin
