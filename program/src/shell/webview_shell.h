// The web-view shell: one platform-neutral interface, one small backend per
// operating system (gtk/ on Linux, win32/ on Windows).
//
// What the page sees: a global object `window.__vsiShell` with
//   invoke(name, args)            → Promise (resolves with the JSON value,
//                                   rejects with the failure text, a string)
//   window.isMaximized()          → Promise<boolean>
//   window.minimize() / maximize() / unmaximize() / close()
//   dialog.open({filters: [{name, extensions}], multiple: false})
//                                 → Promise<string|null>
//   openUrl(url)                  (http and https only)
// and the drag-region attribute `data-vsi-drag-region` on any element.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "pages/page_tables.h"
#include "shell/app_settings.h"
#include "shell/command_call.h"

namespace vsi {

inline constexpr const char* shell_global_object = "__vsiShell";
inline constexpr const char* shell_drag_region_attribute = "data-vsi-drag-region";

using CommandHandler = std::function<void(CommandCall)>;

struct WindowIcon {
  std::span<const std::uint8_t> rgba;
  int width = 0;
  int height = 0;
};

// Step 1 of start-up: the builder with the shell's defaults.
struct ShellBuilder {
  CommandHandler handler;  // the default handler rejects every call
};

// The address of the application origin; pages are served under it. Each
// backend defines it: its engine decides which schemes a host may answer.
extern const char* const shell_origin;

ShellBuilder shell_builder();
ShellBuilder& register_handler(ShellBuilder& builder, CommandHandler handler);

// A built application: the window "main" exists and its page is loading.
struct ShellApp;
struct ShellAppDeleter {
  void operator()(ShellApp*) const;
};

struct ShellBuildInput {
  AppSettings settings;
  const PageTables* pages = nullptr;
  WindowIcon window_icon;
  PackageInfo package;
  // Test hosts only (empty in the program): scripts run in the top document
  // when it has been parsed, after the page's own script.
  std::vector<std::string> test_scripts;
};

// Builds the application: checks the settings (exactly one window), creates
// the web engine's data folder named after the identifier, the web engine,
// the window and its web view, and starts loading the window's page. The
// failure is the shell's description of what went wrong; no window stays.
Result<std::unique_ptr<ShellApp, ShellAppDeleter>, std::string> build_shell(ShellBuilder builder, ShellBuildInput input);

// Runs the event loop on the main thread: page requests, the page's calls
// (one at a time; the handler gets every call that is not one of the
// shell's own facilities) and the window. Ends the process with exit code 0
// when the window has closed, its engine processes stopped, or with 101 when
// the engine ended under the window and no web view could be made again (a
// message box has said so). Never returns.
[[noreturn]] void run_shell(std::unique_ptr<ShellApp, ShellAppDeleter> app);

}  // namespace vsi
