// Finding Microsoft's WebView2 loader and an installed WebView2 runtime at
// run time, without the WebView2 SDK at build time.
#pragma once

#include <string>

#include "common/result.h"

namespace vsi::win32 {

// The installed runtime's version text ("120.0.2210.91"), or the reason
// there is none to use: the loader DLL (WebView2Loader.dll, beside the
// program or in the system folder) cannot be loaded, lacks its entry point,
// or finds no runtime.
Result<std::string, std::string> find_webview2_runtime();

}  // namespace vsi::win32
