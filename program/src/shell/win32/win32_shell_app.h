// The Windows backend's application record, shared by its parts: the window
// (win32_window.cpp), the web view and its start-up (win32_webview.cpp), the
// engine's answers within a time limit (win32_engine_wait.cpp), a new web
// view when the engine's processes end (win32_recovery.cpp), the page
// requests (win32_pages.cpp), the call channel (win32_channel.cpp) and the
// shell's own facilities (win32_facilities.cpp).
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/call_routing.h"
#include "shell/shell_message.h"
#include "shell/webview_shell.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/webview2_abi.h"
#include "shell/win32/webview2_runtime.h"

namespace vsi {

struct ShellApp {
  CommandHandler handler;
  ShellBuildInput input;
  std::string call_key;
  bool com_started = false;  // this thread's apartment is the shell's to end
  std::wstring data_folder;
  std::wstring title;

  HWND window = nullptr;  // null once the window is destroyed
  HICON big_icon = nullptr;
  HICON small_icon = nullptr;
  UINT dpi = USER_DEFAULT_SCREEN_DPI;

  // The engine the web view was made with; made again with it when the
  // engine's browser process ends.
  win32::WebView2Engine engine;
  bool started = false;     // the page has been opened once
  bool recovering = false;  // a new web view is being made
  int exit_code = 0;        // of the process, once the window has closed

  win32::ComPtr<ICoreWebView2Environment> environment;
  win32::ComPtr<ICoreWebView2Controller> controller;
  win32::ComPtr<ICoreWebView2> webview;

  // Work that must not run inside an event of the web view, because it
  // runs a modal loop of its own (the file dialog) or may (starting the
  // browser): done from the event loop, in order.
  std::deque<std::function<void()>> deferred;
};

// Posted to the window when work waits in `deferred`.
inline constexpr UINT run_deferred_message = WM_APP + 1;

// win32_window.cpp: the window "main", hidden, sized and centred for the
// monitor that it opens on.
Status<std::string> create_main_window(ShellApp& app);
// The page's rectangle in the window's client area: all of it when
// maximised, otherwise inside the resize border.
RECT page_bounds(const ShellApp& app);
// Queues work for the event loop.
void defer(ShellApp& app, std::function<void()> task);

// win32_webview.cpp: the environment (from app.engine), the controller and
// the web view, its settings, scripts and events; the page is not loaded
// yet. Runs the window's messages until the engine has answered.
Status<std::string> create_web_view(ShellApp& app);
// Shows the window as its settings say (the first time) or as it was, and
// loads the page into the web view.
Status<std::string> open_page(ShellApp& app);
// Closes the web view and lets go of the engine.
void close_web_view(ShellApp& app);

// win32_engine_wait.cpp. How long the engine has to answer one step of
// making the web view (the environment, the controller, the document
// script); a runtime that never answers must not leave a process behind.
inline constexpr DWORD engine_answer_limit_ms = 30000;
// What a completion handler of the engine records. Shared with the
// handler, which may still run after the wait has given up.
struct EngineAnswer {
  bool done = false;
  HRESULT result = E_FAIL;
};
// After a call of the engine that `started` tells the result of: runs the
// thread's messages until the handler has answered (it only ever runs from
// this thread's message loop), at most engine_answer_limit_ms. The failure
// names `what`: the call failed at once, or its answer did, or none came in
// time, or the loop ended first (its WM_QUIT is posted again).
Status<std::string> await_engine(const std::string& what, HRESULT started, const EngineAnswer& answer);

// win32_recovery.cpp: watches the engine's processes. A renderer that ends
// has the page loaded again; a browser process that ends has the web view
// made again in the same window, and when that fails the program ends with
// the error in a message box.
Status<std::string> watch_engine_processes(ShellApp& app);

// win32_pages.cpp: serves the application origin from the page tables.
Status<std::string> serve_pages(ShellApp& app);

// win32_channel.cpp: the script of the window's documents and the handler
// of the messages that it posts.
Status<std::string> install_call_channel(ShellApp& app);

// win32_facilities.cpp: answers one call of a shell facility.
void answer_shell_facility(ShellApp& app, const ShellMessage& message, CallReply reply);
// Hands an http or https address to the default browser, from the event
// loop; false (and nothing happens) for any other address.
bool open_in_browser(ShellApp& app, const std::string& url);

// The application origin's address of a page path ("index.html").
std::wstring origin_address(const std::string& path);
// True for an address under the application origin.
bool is_application_address(std::wstring_view uri);

}  // namespace vsi
