#include "shell/win32/webview2_runtime.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>

#include "platform/file_error.h"
#include "platform/win32/wide_path.h"

namespace vsi::win32 {
namespace {

constexpr const wchar_t* loader_dll = L"WebView2Loader.dll";

// The loader's export that names the installed runtime's version.
using GetVersionString = HRESULT(STDAPICALLTYPE*)(PCWSTR browser_executable_folder, LPWSTR* version);

std::string hresult_text(HRESULT result) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(result));
  return hex;
}

// Frees the loader when the search is over: nothing of it is used after.
struct LoadedModule {
  HMODULE module;
  ~LoadedModule() {
    if (module != nullptr) FreeLibrary(module);
  }
};

}  // namespace

Result<std::string, std::string> find_webview2_runtime() {
  LoadedModule loader{LoadLibraryExW(loader_dll, nullptr,
                                     LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32)};
  if (loader.module == nullptr) {
    const auto code = static_cast<std::int32_t>(GetLastError());
    return fail("the WebView2 loader (WebView2Loader.dll) could not be loaded: " + io_error_text(FileError::os(code)));
  }
  auto get_version = reinterpret_cast<GetVersionString>(
      reinterpret_cast<void*>(GetProcAddress(loader.module, "GetAvailableCoreWebView2BrowserVersionString")));
  if (get_version == nullptr) {
    return fail(std::string("the WebView2 loader has no GetAvailableCoreWebView2BrowserVersionString"));
  }
  LPWSTR version = nullptr;
  const HRESULT result = get_version(nullptr, &version);
  if (FAILED(result) || version == nullptr) {
    if (version != nullptr) CoTaskMemFree(version);
    return fail("no WebView2 runtime is installed (HRESULT " + hresult_text(result) + ")");
  }
  auto text = utf16_to_utf8(version);
  CoTaskMemFree(version);
  return text ? std::move(text).value() : std::string("?");
}

}  // namespace vsi::win32
