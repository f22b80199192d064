// Finding the WebView2 engine at run time, without the WebView2 SDK at
// build time: Microsoft's loader DLL where there is one, otherwise the
// installed Evergreen runtime itself.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "common/result.h"
#include "shell/win32/webview2_abi.h"

namespace vsi::win32 {

struct WebView2Engine {
  // Where the engine was found, for reports ("WebView2Loader.dll",
  // "the WebView2 runtime 120.0.2210.91 in C:\...").
  std::string found_as;
  // Starts creating the environment with the given user-data folder. The
  // environment arrives through the handler, or the call fails at once.
  std::function<HRESULT(const wchar_t* user_data_folder, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*)>
      create_environment;
};

// In this order:
// 1. WebView2Loader.dll from the program's folder or the system folder, and
//    its CreateCoreWebView2EnvironmentWithOptions (the loader then finds the
//    runtime itself; its version, where it tells it, must not be older than
//    the minimum);
// 2. otherwise the newest Evergreen runtime registered for this user or for
//    the machine that is not older than the minimum, through its engine
//    DLL's environment export.
// The failure says why neither road gives an engine. The DLL that is found
// stays loaded for the life of the process.
Result<WebView2Engine, std::string> find_webview2_engine();

}  // namespace vsi::win32
