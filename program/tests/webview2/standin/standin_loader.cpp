// The stand-in as WebView2Loader.dll beside the program.
#include <cwchar>

#include "standin_com.h"
#include "standin_engine.h"

using namespace vsi::standin;

// Records the call before creating anything. A missing browser folder is recorded as JSON null,
// and the options are noted only as present or absent. Creation then goes to create_environment,
// tagged "loader".
STDAPI CreateCoreWebView2EnvironmentWithOptions(PCWSTR browser_folder, PCWSTR user_data_folder,
                                                ICoreWebView2EnvironmentOptions* environment_options,
                                                ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  record({{"export", "CreateCoreWebView2EnvironmentWithOptions"},
          {"browser_folder", browser_folder == nullptr ? nlohmann::json() : nlohmann::json(utf8(browser_folder))},
          {"options", environment_options != nullptr}});
  return create_environment("loader", user_data_folder, handler);
}

// Answers with the version from options(), so VSI_STANDIN_VERSION sets it. task_string gives the
// caller a CoTaskMemAlloc copy, which the caller must free with CoTaskMemFree.
STDAPI GetAvailableCoreWebView2BrowserVersionString(PCWSTR browser_folder, LPWSTR* version) {
  record({{"export", "GetAvailableCoreWebView2BrowserVersionString"},
          {"browser_folder", browser_folder == nullptr ? nlohmann::json() : nlohmann::json(utf8(browser_folder))}});
  return task_string(options().version, version);
}
