// The stand-in engine's shared state and the services its parts use: the
// options the test gives it, its record, the work it queues on the program's
// UI thread, and what the page play needs of the web view.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/win32/webview2_abi.h"

namespace vsi::standin {

// From the test, through the environment (the program itself reads none of
// these): VSI_STANDIN_FOLDER, where the record goes; VSI_STANDIN_PLAY, what
// to play once the page is asked for ("page", "script", "window",
// "processes": the renderer and then the browser process end under the
// page, or "engine-lost": the browser process ends and no environment can
// be made again); VSI_STANDIN_VERSION, the runtime version the loader
// reports; VSI_STANDIN_FIRST_RELEASE_ONLY=1, to answer no later interface;
// VSI_STANDIN_HANG, the step whose answer never comes ("environment",
// "controller" or "script").
struct Options {
  std::wstring folder;
  std::string play;
  std::wstring version;
  bool first_release_only = false;
  std::string hang;
};
const Options& options();

// One JSON line of the record; written through at once, so that what the
// program did before a crash or a hang is kept.
void record(const nlohmann::json& line);
// A file beside the record (a response body, the injected script).
std::wstring save_file(const std::wstring& name, std::string_view bytes);

// Puts recorders in front of the program's imports of the system calls
// that wine does not read back (the frame attributes, the taskbar
// identity, ghosting); done when the stand-in is loaded, before the
// program makes its window.
bool record_system_calls();

// Runs `work` from the program's own message loop, after `delay_ms`: every
// completion handler and event of the stand-in arrives this way, as a real
// runtime's do, never inside the call that handed the handler over.
void later(std::function<void()> work, UINT delay_ms = 0);

// True, once for each, for as many environment creations as the test asks
// to fail (VSI_STANDIN_FAILED_CREATIONS).
bool take_failed_creation();

// Creates the environment for either road and answers `handler` later.
HRESULT create_environment(const char* road, PCWSTR user_data_folder,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

// What a response to a resource request carried.
struct ServedResponse {
  bool answered = false;
  int status = 0;
  std::string reason;
  std::string headers;  // as given to CreateWebResourceResponse
  std::string body;
};

// The web view as the page play drives it. Each returns what the program's
// handler made of the event; nullopt when no handler is registered (or, for
// requests, when no filter matches the address).
struct ViewEvents {
  std::function<std::optional<bool>(const std::wstring& uri)> navigation_starting;  // cancelled?
  std::function<std::optional<ServedResponse>(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT)> resource;
  std::function<bool(const std::wstring& source, const std::string& json)> message;  // handler reached?
  struct NewWindow {
    bool handled = false;
    bool new_window_set = false;
  };
  std::function<std::optional<NewWindow>(const std::wstring& uri)> new_window;
  // One of the engine's processes ended; false when no handler is
  // registered. The browser process's end closes the web view.
  std::function<bool(COREWEBVIEW2_PROCESS_FAILED_KIND)> process_failed;
};
ViewEvents& view_events();

// Set by the web view: where the program's messages to the page go.
using PageListener = std::function<void(const std::string& json)>;
void listen_to_page(PageListener listener);
void page_message(const std::string& json);

// The window the program gave the controller.
HWND program_window();
void set_program_window(HWND window);

// Set by the page play: what follows once the program has had the page
// loaded again (ICoreWebView2::Reload).
std::function<void()>& after_reload();

// The scripts the program added, in order.
std::vector<std::string>& injected_scripts();

// The page play, started once the program has navigated to its page.
void start_play(const std::wstring& page_uri);

// A left press on the page (a double click's second press when
// `double_click`): in the "window" play the whole page is a drag region,
// so the stand-in posts what the injected script posts for one.
void page_pressed(bool double_click);

}  // namespace vsi::standin
