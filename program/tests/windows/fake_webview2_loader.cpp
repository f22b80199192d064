// Test stand-in for WebView2Loader.dll: answers the runtime's version as
// the real loader does, with a runtime (VSI_FAKE_RUNTIME_VERSION defined) or
// without one.
#include <windows.h>
#include <objbase.h>

#include <cwchar>

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
#if defined(VSI_FAKE_RUNTIME_VERSION)
  const wchar_t text[] = VSI_FAKE_RUNTIME_VERSION;
  *version = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof text));
  if (*version == nullptr) return E_OUTOFMEMORY;
  std::wmemcpy(*version, text, sizeof text / sizeof(wchar_t));
  return S_OK;
#else
  *version = nullptr;
  return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
#endif
}
