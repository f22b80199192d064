// Building and running the application on Win32 and WebView2: the DLL
// search restricted, a single-threaded COM apartment on the main thread,
// the web engine's data folder, the engine itself, then the window and its
// web view, shown once the page can load.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/win32/wide_path.h"
#include "shell/shell_build_check.h"
#include "shell/win32/error_text.h"
#include "shell/win32/win32_shell_app.h"

namespace vsi {

// WebView2 lets a host answer requests of http and https addresses only, so
// the origin is an https address under the reserved name "localhost", which
// never leads onto the network.
const char* const shell_origin = "https://vsi.localhost";

namespace {

// Static initialisation of the program runs on the process's main thread,
// before main.
const DWORD main_thread_id = GetCurrentThreadId();

// Before anything else in the process: a DLL loaded by name comes from
// the system folder only, never from the program's folder (a Downloads
// folder) or the current one. The program's own imports are loaded before
// this runs; those that are not among the system's known DLLs are taken at
// run time instead (platform/win32/system_library.h). Per-monitor DPI
// awareness is declared in the manifest, so it holds before COM and any
// window too.
__attribute__((constructor(101))) void restrict_dll_search() {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// The taskbar groups the window under the application's identifier, not
// under one that the engine's processes would give it. Set before any
// window exists; a system that refuses it keeps its own grouping.
void take_application_identity(const std::string& identifier) {
  if (auto wide = win32::utf8_to_utf16(identifier)) SetCurrentProcessExplicitAppUserModelID(wide->c_str());
}

// Creates the folder and every missing parent; an existing file where a
// folder should be is a failure.
Status<DWORD> create_folders(const std::wstring& path) {
  const int made = SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
  if (made == ERROR_SUCCESS) return Ok{};
  if (made != ERROR_ALREADY_EXISTS && made != ERROR_FILE_EXISTS) return fail(static_cast<DWORD>(made));
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return fail(static_cast<DWORD>(ERROR_DIRECTORY));
  }
  return Ok{};
}

// FOLDERID_LocalAppData\<identifier>, created with its parents.
Result<std::wstring, std::string> engine_data_folder(const std::string& identifier) {
  PWSTR local = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &local);
  const std::wstring base = win32::take_co_string(local);
  if (FAILED(result) || base.empty()) {
    return fail("the local application-data folder is not known: " + win32::hresult_text(result));
  }
  auto name = win32::utf8_to_utf16(identifier);
  if (!name) return fail("the application identifier \"" + identifier + "\" cannot name a folder");
  std::wstring folder = base;
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  folder += *name;
  if (auto made = create_folders(folder); !made) {
    auto shown = win32::utf16_to_utf8(folder);
    return fail("the web engine's data folder " + (shown ? *shown : identifier) + " could not be created: " +
                win32::os_error_text(made.error()));
  }
  return folder;
}

Status<std::string> build(ShellApp& app) {
  // The window's messages, the engine's callbacks and the page's calls all
  // belong to the thread that runs the event loop.
  if (GetCurrentThreadId() != main_thread_id) {
    return fail(std::string("the event loop must be created on the process's main thread"));
  }
  auto key = make_call_key();
  if (!key) return fail(std::move(key).error());
  app.call_key = std::move(key).value();

  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(com)) return fail("COM could not be started on the main thread: " + win32::hresult_text(com));
  app.com_started = true;

  auto folder = engine_data_folder(app.input.settings.identifier);
  if (!folder) return fail(std::move(folder).error());
  app.data_folder = std::move(folder).value();
  auto engine = win32::find_webview2_engine();
  if (!engine) return fail(std::move(engine).error());
  app.engine = std::move(engine).value();

  // An installation keeps the event loop for as long as it takes: the
  // system must not put a ghost window with "Not Responding" over it.
  DisableProcessWindowsGhosting();
  take_application_identity(app.input.settings.identifier);
  if (auto window = create_main_window(app); !window) return window;
  if (auto view = create_web_view(app); !view) return view;
  return open_page(app);
}

}  // namespace

void ShellAppDeleter::operator()(ShellApp* app) const {
  if (app == nullptr) return;
  if (app->window != nullptr) DestroyWindow(app->window);  // closes the web view
  close_web_view(*app);
  app->deferred.clear();
  if (app->small_icon != nullptr) DestroyIcon(app->small_icon);
  if (app->big_icon != nullptr) DestroyIcon(app->big_icon);
  const bool com_started = app->com_started;
  delete app;
  if (com_started) CoUninitialize();
}

Result<std::unique_ptr<ShellApp, ShellAppDeleter>, std::string> build_shell(ShellBuilder builder,
                                                                            ShellBuildInput input) {
  if (auto checked = check_build_input(input); !checked) return fail(std::move(checked).error());
  std::unique_ptr<ShellApp, ShellAppDeleter> app(new ShellApp{});
  app->handler = std::move(builder.handler);
  app->input = std::move(input);
  if (auto built = build(*app); !built) return fail(std::move(built).error());
  return app;
}

void run_shell(std::unique_ptr<ShellApp, ShellAppDeleter> app) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The window is gone and its web view closed; letting go of the engine
  // ends its processes before the process ends.
  const int exit_code = app->exit_code;
  app.reset();
  std::fflush(nullptr);
  std::exit(exit_code);
}

}  // namespace vsi
