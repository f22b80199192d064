// The web view of the window "main": its environment (with the user-data
// folder), its controller, the settings that switch the browser's own
// features off, the page's scripts and requests, and the navigation rules:
// the view never leaves the application origin and opens no second window.
#include <memory>
#include <string>
#include <utility>

#include "platform/win32/wide_path.h"
#include "shell/win32/error_text.h"
#include "shell/win32/win32_shell_app.h"

namespace vsi {
namespace {

using win32::ComPtr;
using win32::hresult_text;
using win32::make_handler;

// What a completion handler delivers.
template <typename Interface>
struct Completion : EngineAnswer {
  ComPtr<Interface> value;
};

std::string failure(const std::string& what, HRESULT result) { return what + ": " + hresult_text(result); }

// Starts one creating call of the engine with a handler that keeps what it
// delivers, and waits for it within the time limit.
template <typename Handler, typename Interface, typename Start>
Result<ComPtr<Interface>, std::string> create(const std::string& what, Start start) {
  auto completion = std::make_shared<Completion<Interface>>();
  auto handler = make_handler<Handler>([completion](HRESULT result, Interface* made) {
    completion->done = true;
    completion->result = result;
    completion->value = ComPtr<Interface>::share(made);
    return S_OK;
  });
  if (auto answered = await_engine(what, start(handler.get()), *completion); !answered) {
    return fail(std::move(answered).error());
  }
  if (!completion->value) return fail(failure(what, E_POINTER));
  return std::move(completion->value);
}

Result<ComPtr<ICoreWebView2Environment>, std::string> create_environment(ShellApp& app) {
  return create<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, ICoreWebView2Environment>(
      "the WebView2 environment could not be created by " + app.engine.found_as,
      [&app](ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
        return app.engine.create_environment(app.data_folder.c_str(), handler);
      });
}

Result<ComPtr<ICoreWebView2Controller>, std::string> create_controller(ShellApp& app) {
  return create<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, ICoreWebView2Controller>(
      "the WebView2 controller of the window could not be created",
      [&app](ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
        return app.environment->CreateCoreWebView2Controller(app.window, handler);
      });
}

// Developer tools, the status bar, zooming, host objects, the browser's
// context menu (back, reload, save as, print) and its own keys (find,
// print, reload), pinch zoom and swipe navigation are the browser's, not
// the installer's.
Status<std::string> switch_browser_features_off(ShellApp& app) {
  ComPtr<ICoreWebView2Settings> settings;
  HRESULT result = app.webview->get_Settings(settings.put());
  if (FAILED(result) || !settings) return fail(failure("the web view's settings could not be read", result));
  const std::pair<const char*, HRESULT> steps[] = {
      {"script", settings->put_IsScriptEnabled(TRUE)},
      {"web messages", settings->put_IsWebMessageEnabled(TRUE)},
      {"developer tools", settings->put_AreDevToolsEnabled(FALSE)},
      {"context menu", settings->put_AreDefaultContextMenusEnabled(FALSE)},
      {"status bar", settings->put_IsStatusBarEnabled(FALSE)},
      {"zoom control", settings->put_IsZoomControlEnabled(FALSE)},
      {"host objects", settings->put_AreHostObjectsAllowed(FALSE)},
  };
  for (const auto& [name, step] : steps) {
    if (FAILED(step)) return fail(failure(std::string("the web view's ") + name + " setting could not be made", step));
  }
  // A runtime without one of these settings keeps that feature.
  if (auto later = settings.query<ICoreWebView2Settings3>()) later->put_AreBrowserAcceleratorKeysEnabled(FALSE);
  if (auto later = settings.query<ICoreWebView2Settings5>()) later->put_IsPinchZoomEnabled(FALSE);
  if (auto later = settings.query<ICoreWebView2Settings6>()) later->put_IsSwipeNavigationEnabled(FALSE);
  return Ok{};
}

Status<std::string> keep_to_origin(ShellApp& app) {
  auto navigation = make_handler<ICoreWebView2NavigationStartingEventHandler>(
      [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        LPWSTR uri = nullptr;
        const HRESULT result = args->get_Uri(&uri);
        if (FAILED(result) || !is_application_address(win32::take_co_string(uri))) args->put_Cancel(TRUE);
        return S_OK;
      });
  EventRegistrationToken token{};
  HRESULT result = app.webview->add_NavigationStarting(navigation.get(), &token);
  if (FAILED(result)) return fail(failure("the web view's navigation could not be watched", result));

  // No window of the view's own opens; a web address goes to the browser,
  // as openUrl does.
  auto new_window = make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
      [&app](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        args->put_Handled(TRUE);
        LPWSTR uri = nullptr;
        if (SUCCEEDED(args->get_Uri(&uri))) {
          if (auto address = win32::utf16_to_utf8(win32::take_co_string(uri))) open_in_browser(app, *address);
        }
        return S_OK;
      });
  result = app.webview->add_NewWindowRequested(new_window.get(), &token);
  if (FAILED(result)) return fail(failure("the web view's new windows could not be watched", result));
  return Ok{};
}

// Where the runtime offers it, the view draws nothing where the page draws
// nothing, so the window's transparency shows through.
void clear_background(ShellApp& app) {
  if (!app.input.settings.windows.front().transparent) return;
  if (auto controller = app.controller.query<ICoreWebView2Controller2>()) {
    controller->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{0, 0, 0, 0});
  }
}

}  // namespace

Status<std::string> create_web_view(ShellApp& app) {
  auto environment = create_environment(app);
  if (!environment) return fail(std::move(environment).error());
  app.environment = std::move(environment).value();
  auto controller = create_controller(app);
  if (!controller) return fail(std::move(controller).error());
  app.controller = std::move(controller).value();
  HRESULT result = app.controller->get_CoreWebView2(app.webview.put());
  if (FAILED(result) || !app.webview) return fail(failure("the WebView2 controller gave no web view", result));

  clear_background(app);
  if (auto features = switch_browser_features_off(app); !features) return features;
  if (auto navigation = keep_to_origin(app); !navigation) return navigation;
  if (auto processes = watch_engine_processes(app); !processes) return processes;
  if (auto pages = serve_pages(app); !pages) return pages;
  if (auto channel = install_call_channel(app); !channel) return channel;
  app.controller->put_Bounds(page_bounds(app));
  return Ok{};
}

Status<std::string> open_page(ShellApp& app) {
  const WindowSettings& settings = app.input.settings.windows.front();
  if (settings.visible) {
    // A web view made again shows the window as it was, maximised or not.
    ShowWindow(app.window, app.started ? SW_SHOW : settings.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(app.window);
    if (settings.focus) SetForegroundWindow(app.window);
  }
  const std::wstring address = origin_address(settings.url);
  const HRESULT navigated = app.webview->Navigate(address.c_str());
  if (FAILED(navigated)) return fail(failure("the web view could not load the page", navigated));
  if (settings.focus) app.controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  app.started = true;
  return Ok{};
}

void close_web_view(ShellApp& app) {
  // The web view first, so that nothing answers into a closing view; the
  // controller's Close ends the engine's processes for this window and
  // lets go of every handler.
  app.webview.reset();
  if (app.controller) app.controller->Close();
  app.controller.reset();
  app.environment.reset();
}

// Addresses of the application origin.
std::wstring origin_address(const std::string& path) {
  auto wide = win32::utf8_to_utf16(std::string(shell_origin) + "/" + path);
  return wide ? std::move(wide).value() : std::wstring();
}

bool is_application_address(std::wstring_view uri) {
  const std::wstring prefix = origin_address("");
  return uri.starts_with(prefix);
}

}  // namespace vsi
