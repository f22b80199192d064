#include "shell/win32/webview2_runtime.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/win32/wide_path.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/error_text.h"
#include "shell/win32/owned_handles.h"
#include "shell/win32/runtime_registrations.h"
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

// The folder the program was started from, with a trailing separator.
std::optional<std::wstring> program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return std::nullopt;
    path.resize(path.size() * 2);
  }
  const std::size_t last = path.find_last_of(L"\\/");
  if (last == std::wstring::npos) return std::nullopt;
  path.resize(last + 1);
  return path;
}

// Road 1 rests on Microsoft's documentation: the loader's exports and what
// they do are documented, and the loader finds the installed runtime (and
// honours the system's WebView2 policies) itself. It is taken only from the
// program's own folder, by its full path; its own imports come from the
// system folder.
enum class LoaderRoad { not_there, taken };

Result<LoaderRoad, std::string> try_loader(std::optional<WebView2Engine>& engine) {
  const auto folder = program_folder();
  if (!folder) return LoaderRoad::not_there;
  const std::wstring path = *folder + L"WebView2Loader.dll";
  OwnedModule loader(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!loader) return LoaderRoad::not_there;
  auto create = reinterpret_cast<decltype(&CreateCoreWebView2EnvironmentWithOptions)>(
      reinterpret_cast<void*>(GetProcAddress(loader.get(), "CreateCoreWebView2EnvironmentWithOptions")));
  // Not a loader this program can use: the installed runtime may still be.
  if (create == nullptr) return LoaderRoad::not_there;
  auto get_version = reinterpret_cast<decltype(&GetAvailableCoreWebView2BrowserVersionString)>(
      reinterpret_cast<void*>(GetProcAddress(loader.get(), "GetAvailableCoreWebView2BrowserVersionString")));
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
  loader.release();  // stays loaded: the environment's objects live in it
  engine = WebView2Engine{std::move(found_as), [create](const wchar_t* folder, auto* handler) {
                            return create(nullptr, folder, nullptr, handler);
                          }};
  return LoaderRoad::taken;
}

// Road 2 rests on re-engineered facts (runtime_registrations.h) and on one
// more: that the engine DLL lies under EBWebView\<architecture>\ in the
// runtime's folder. The engine DLL's export itself is documented (as
// internal).
#if defined(__x86_64__) || defined(_M_X64)
constexpr const wchar_t* engine_dll_path = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr const wchar_t* engine_dll_path = L"\\EBWebView\\arm64\\EmbeddedBrowserWebView.dll";
#else
constexpr const wchar_t* engine_dll_path = L"\\EBWebView\\x86\\EmbeddedBrowserWebView.dll";
#endif

constexpr int evergreen_runtime = 0;

using EngineExport = decltype(&CreateWebViewEnvironmentWithOptionsInternal);
using EnvironmentHandler = ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;

// The registrations that may be tried, in order; the failure when there is
// none.
Result<std::vector<RuntimeRegistration>, std::string> usable_registrations() {
  std::vector<RuntimeRegistration> registered = runtime_search_order(read_runtime_registrations());
  if (registered.empty()) {
    return fail(std::string("no WebView2 runtime was found: WebView2Loader.dll is not beside the program, and no "
                            "WebView2 runtime is registered as installed"));
  }
  std::vector<RuntimeRegistration> usable;
  for (auto& registration : registered) {
    if (!(registration.version < minimum_runtime_version)) usable.push_back(registration);
  }
  if (usable.empty()) {
    const auto newest = std::max_element(registered.begin(), registered.end(), [](const auto& a, const auto& b) {
      return a.version < b.version;
    });
    return fail(too_old(newest->version));
  }
  return usable;
}

// The registration's engine DLL and its export; the DLL stays loaded once
// found. The failure says why the registration cannot be used.
Result<EngineExport, std::string> load_engine(const RuntimeRegistration& runtime) {
  const std::wstring dll = runtime.folder + engine_dll_path;
  // Its own imports come from its folder and the system folder only.
  OwnedModule engine(
      LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!engine) {
    return fail("the WebView2 runtime's engine " + narrow(dll) + " could not be loaded: " + os_error_text(GetLastError()));
  }
  auto create = reinterpret_cast<EngineExport>(
      reinterpret_cast<void*>(GetProcAddress(engine.get(), "CreateWebViewEnvironmentWithOptionsInternal")));
  if (create == nullptr) {
    return fail("the WebView2 runtime's engine " + narrow(dll) + " has no CreateWebViewEnvironmentWithOptionsInternal");
  }
  engine.release();
  return create;
}

std::string found_as(const RuntimeRegistration& runtime) {
  return "the WebView2 runtime " + runtime_version_text(runtime.version) + " in " + narrow(runtime.folder);
}

HRESULT start_creation(const std::wstring& data_folder, const win32::ComPtr<EnvironmentHandler>& caller,
                       int retries);

// Hands the environment to the caller; a failure, while a retry is left,
// reads the registrations again and starts once more instead. `abandoned`
// is set when the call that was given this handler failed at once (the
// next registration is tried then), so that a late answer to it is dropped.
win32::ComPtr<EnvironmentHandler> answering(const std::wstring& data_folder, win32::ComPtr<EnvironmentHandler> caller,
                                            int retries, std::shared_ptr<bool> abandoned) {
  auto shared_caller = std::make_shared<win32::ComPtr<EnvironmentHandler>>(std::move(caller));
  return win32::make_handler<EnvironmentHandler>(
      [data_folder, shared_caller, retries, abandoned](HRESULT result, ICoreWebView2Environment* environment) {
        if (*abandoned) return S_OK;
        const auto& caller = *shared_caller;
        if (SUCCEEDED(result) || retries == 0) return caller->Invoke(result, environment);
        const HRESULT again = start_creation(data_folder, caller, retries - 1);
        if (FAILED(again)) return caller->Invoke(again, nullptr);
        return S_OK;
      });
}

// Starts creating the environment with the first usable registration that
// accepts the call; the failure of the last one when none does.
HRESULT start_creation(const std::wstring& data_folder, const win32::ComPtr<EnvironmentHandler>& caller,
                       int retries) {
  auto registrations = usable_registrations();
  if (!registrations) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  HRESULT last = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  for (const RuntimeRegistration& runtime : *registrations) {
    auto create = load_engine(runtime);
    if (!create) continue;
    auto abandoned = std::make_shared<bool>(false);
    auto handler = answering(data_folder, win32::ComPtr<EnvironmentHandler>::share(caller.get()), retries, abandoned);
    // As the loader does: a browser process of another runtime version that
    // already runs on this user-data folder may take the call.
    last = (*create)(true, evergreen_runtime, data_folder.c_str(), nullptr, handler.get());
    if (SUCCEEDED(last)) return last;
    *abandoned = true;
  }
  return last;
}

// The first registration whose engine can be loaded names the engine; the
// creation itself starts from the top again, when it is asked for.
Result<WebView2Engine, std::string> installed_runtime() {
  auto registrations = usable_registrations();
  if (!registrations) return fail(std::move(registrations).error());
  std::string skipped;
  for (const RuntimeRegistration& runtime : *registrations) {
    auto create = load_engine(runtime);
    if (!create) {
      skipped += (skipped.empty() ? "" : "; ") + create.error();
      continue;
    }
    return WebView2Engine{found_as(runtime), [](const wchar_t* folder, EnvironmentHandler* handler) {
                            return start_creation(folder, win32::ComPtr<EnvironmentHandler>::share(handler), 1);
                          }};
  }
  return fail(std::move(skipped));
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
