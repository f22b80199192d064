#include "shell/win32/webview2_runtime.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/win32/wide_path.h"
#include "shell/win32/error_text.h"
#include "shell/win32/runtime_version.h"

namespace vsi::win32 {
namespace {

std::string narrow(std::wstring_view text) {
  auto converted = utf16_to_utf8(text);
  return converted ? std::move(converted).value() : std::string("?");
}

std::string too_old(const RuntimeVersion& version) {
  return "the installed WebView2 runtime " + runtime_version_text(version) + " is older than " +
         runtime_version_text(minimum_runtime_version) + ", the oldest that the program runs with";
}

// Road 1 rests on Microsoft's documentation: the loader's exports and what
// they do are documented, and the loader finds the installed runtime (and
// honours the system's WebView2 policies) itself.
enum class LoaderRoad { not_there, taken };

Result<LoaderRoad, std::string> try_loader(std::optional<WebView2Engine>& engine) {
  HMODULE loader = LoadLibraryExW(L"WebView2Loader.dll", nullptr,
                                  LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (loader == nullptr) return LoaderRoad::not_there;
  auto create = reinterpret_cast<decltype(&CreateCoreWebView2EnvironmentWithOptions)>(
      reinterpret_cast<void*>(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")));
  if (create == nullptr) {
    // Not a loader this program can use: the installed runtime may still be.
    FreeLibrary(loader);
    return LoaderRoad::not_there;
  }
  auto get_version = reinterpret_cast<decltype(&GetAvailableCoreWebView2BrowserVersionString)>(
      reinterpret_cast<void*>(GetProcAddress(loader, "GetAvailableCoreWebView2BrowserVersionString")));
  std::string found_as = "WebView2Loader.dll";
  if (get_version != nullptr) {
    LPWSTR text = nullptr;
    const HRESULT result = get_version(nullptr, &text);
    std::optional<RuntimeVersion> version;
    if (text != nullptr) {
      version = parse_runtime_version(std::wstring_view(text));
      found_as = "the WebView2 runtime " + narrow(text) + " (through WebView2Loader.dll)";
      CoTaskMemFree(text);
    }
    if (FAILED(result) || text == nullptr) {
      return fail("no WebView2 runtime is installed (WebView2Loader.dll answers " + hresult_text(result) + ")");
    }
    if (version && *version < minimum_runtime_version) return fail(too_old(*version));
  }
  engine = WebView2Engine{std::move(found_as), [create](const wchar_t* folder, auto* handler) {
                            return create(nullptr, folder, nullptr, handler);
                          }};
  return LoaderRoad::taken;
}

// Road 2 rests on re-engineered facts, not on Microsoft's documentation:
// that the loader reads the runtime's folder from the EBWebView value under
// EdgeUpdate\ClientState\{channel}, in the 32-bit registry view, for the
// user and for the machine, and that the engine DLL lies under
// EBWebView\<architecture>\ in that folder. The engine DLL's export itself
// is documented (as internal).
constexpr const wchar_t* stable_channel_key =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

#if defined(__x86_64__) || defined(_M_X64)
constexpr const wchar_t* engine_dll_path = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr const wchar_t* engine_dll_path = L"\\EBWebView\\arm64\\EmbeddedBrowserWebView.dll";
#else
constexpr const wchar_t* engine_dll_path = L"\\EBWebView\\x86\\EmbeddedBrowserWebView.dll";
#endif

constexpr int evergreen_runtime = 0;

struct RegisteredRuntime {
  RuntimeVersion version;
  std::wstring folder;  // without a trailing separator
  bool per_machine = false;
};

std::optional<std::wstring> registered_folder(HKEY root) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, stable_channel_key, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0, bytes = 0;
  std::optional<std::wstring> folder;
  if (RegQueryValueExW(key, L"EBWebView", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS && type == REG_SZ &&
      bytes >= sizeof(wchar_t)) {
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (RegQueryValueExW(key, L"EBWebView", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) ==
            ERROR_SUCCESS &&
        type == REG_SZ) {
      text.resize(std::min<std::size_t>(text.size(), bytes / sizeof(wchar_t)));
      text.resize(std::wstring_view(text.c_str()).size());  // the value may or may not end in a NUL
      folder = std::move(text);
    }
  }
  RegCloseKey(key);
  return folder;
}

// The registered runtimes, newest first; a folder whose last part is not a
// version is not a runtime.
std::vector<RegisteredRuntime> registered_runtimes() {
  std::vector<RegisteredRuntime> runtimes;
  for (const auto& [root, per_machine] : {std::pair{HKEY_CURRENT_USER, false}, std::pair{HKEY_LOCAL_MACHINE, true}}) {
    auto folder = registered_folder(root);
    if (!folder) continue;
    while (!folder->empty() && (folder->back() == L'\\' || folder->back() == L'/')) folder->pop_back();
    const std::size_t last = folder->find_last_of(L"\\/");
    const auto version = parse_runtime_version(std::wstring_view(*folder).substr(last == std::wstring::npos ? 0 : last + 1));
    if (version) runtimes.push_back({*version, std::move(*folder), per_machine});
  }
  // Of two equal versions the machine's comes first.
  std::sort(runtimes.begin(), runtimes.end(), [](const RegisteredRuntime& a, const RegisteredRuntime& b) {
    return a.version != b.version ? a.version > b.version : a.per_machine > b.per_machine;
  });
  return runtimes;
}

Result<WebView2Engine, std::string> installed_runtime() {
  const std::vector<RegisteredRuntime> runtimes = registered_runtimes();
  if (runtimes.empty()) {
    return fail(std::string("no WebView2 runtime was found: WebView2Loader.dll is neither beside the program nor in "
                            "the system folder, and no WebView2 runtime is registered as installed"));
  }
  if (runtimes.front().version < minimum_runtime_version) return fail(too_old(runtimes.front().version));
  const RegisteredRuntime& runtime = runtimes.front();
  const std::wstring dll = runtime.folder + engine_dll_path;
  HMODULE engine = LoadLibraryExW(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (engine == nullptr) {
    return fail("the WebView2 runtime's engine " + narrow(dll) + " could not be loaded: " + os_error_text(GetLastError()));
  }
  auto create = reinterpret_cast<decltype(&CreateWebViewEnvironmentWithOptionsInternal)>(
      reinterpret_cast<void*>(GetProcAddress(engine, "CreateWebViewEnvironmentWithOptionsInternal")));
  if (create == nullptr) {
    FreeLibrary(engine);
    return fail("the WebView2 runtime's engine " + narrow(dll) + " has no CreateWebViewEnvironmentWithOptionsInternal");
  }
  return WebView2Engine{"the WebView2 runtime " + runtime_version_text(runtime.version) + " in " + narrow(runtime.folder),
                        [create](const wchar_t* folder, auto* handler) {
                          // As the loader does: a browser process of another runtime version that
                          // already runs on this user-data folder may take the call.
                          return create(true, evergreen_runtime, folder, nullptr, handler);
                        }};
}

}  // namespace

Result<WebView2Engine, std::string> find_webview2_engine() {
  std::optional<WebView2Engine> engine;
  auto loader = try_loader(engine);
  if (!loader) return fail(std::move(loader).error());
  if (*loader == LoaderRoad::taken) return std::move(*engine);
  return installed_runtime();
}

}  // namespace vsi::win32
