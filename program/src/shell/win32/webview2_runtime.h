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
// 1. WebView2Loader.dll from the program's own folder (no other), and its
//    CreateCoreWebView2EnvironmentWithOptions (the loader then finds the
//    runtime itself; its version, where it tells it, must not be older than
//    the minimum);
// 2. otherwise the Evergreen runtimes registered for this user or for the
//    machine that are not older than the minimum, in the loader's order
//    (runtime_registrations.h): the first whose engine DLL loads, has the
//    environment export and accepts the call creates the environment. When
//    the environment then fails to come, the registrations are read again
//    and the creation is tried once more, as the loader does.
// The failure says why neither road gives an engine. A DLL that is used
// stays loaded for the life of the process.
Result<WebView2Engine, std::string> find_webview2_engine();

}  // namespace vsi::win32
