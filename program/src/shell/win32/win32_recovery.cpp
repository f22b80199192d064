// When the engine's processes end under the window. A renderer that ends
// leaves the engine's error page in the view, with no close button of the
// page's: the page is loaded again. A browser process that ends closes the
// web view and leaves a frameless, transparent window that nothing draws
// in: the web view is made again in the same window, as at start-up, and
// when that fails the program says so in a message box and ends. Either way
// the work runs from the event loop, not inside the engine's event.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/wide_path.h"
#include "shell/win32/error_text.h"
#include "shell/win32/win32_shell_app.h"

namespace vsi {
namespace {

// The exit code when the web view cannot be made again, as after a failed
// start-up.
constexpr int engine_lost_exit_code = 101;

void give_up(ShellApp& app, const std::string& error) {
  const std::string report = "the web view could not be made again after the web engine ended: " + error;
  const std::string line = report + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  auto text = win32::utf8_to_utf16(report);
  MessageBoxW(nullptr, text ? text->c_str() : L"The web engine ended.", app.title.c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  app.exit_code = engine_lost_exit_code;
  if (app.window != nullptr) DestroyWindow(app.window);  // ends the event loop
}

// From the event loop: the old view is gone with its browser process.
void make_view_again(ShellApp& app) {
  if (app.window == nullptr || app.recovering) return;
  app.recovering = true;
  close_web_view(app);
  // Without a web view the window would be an invisible rectangle that
  // takes clicks; it comes back with the page.
  ShowWindow(app.window, SW_HIDE);
  auto made = create_web_view(app);
  if (made) made = open_page(app);
  app.recovering = false;
  // A window closed meanwhile ends the program as a close does.
  if (!made && app.window != nullptr) give_up(app, made.error());
}

void reload_page(ShellApp& app) {
  if (app.window == nullptr || app.recovering || !app.webview) return;
  if (FAILED(app.webview->Reload())) make_view_again(app);
}

HRESULT on_process_failed(ShellApp& app, ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind = COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED;
  if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
  // Before the page has been opened, start-up itself fails or runs out of
  // time; the other processes (GPU, utilities, frames) the engine brings
  // back by itself.
  if (!app.started) return S_OK;
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
    defer(app, [&app] { make_view_again(app); });
  } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
    defer(app, [&app] { reload_page(app); });
  }
  return S_OK;
}

}  // namespace

Status<std::string> watch_engine_processes(ShellApp& app) {
  auto handler = win32::make_handler<ICoreWebView2ProcessFailedEventHandler>(
      [&app](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) { return on_process_failed(app, args); });
  EventRegistrationToken token{};
  const HRESULT result = app.webview->add_ProcessFailed(handler.get(), &token);
  if (FAILED(result)) return fail("the web engine's processes could not be watched: " + win32::hresult_text(result));
  return Ok{};
}

}  // namespace vsi
