// The program's entry function: builds the web-view shell from the
// compiled-in configuration with dispatch_command as its command handler,
// and runs its event loop until the window closes (exit code 0). When the
// shell cannot be built, a report goes to standard error and the exit code
// is 101.
#include <cstdio>
#include <string>
#include <utility>

#include "main/app_config.h"
#include "main/dispatch_command.h"
#include "pages/page_tables.h"
#include "shell/webview_shell.h"

int main() {
  vsi::ShellBuilder builder = vsi::shell_builder();
  vsi::register_handler(builder, vsi::dispatch_command);

  vsi::ShellBuildInput input;
  input.settings = vsi::app_settings();
  input.pages = &vsi::page_tables();
  input.window_icon = vsi::WindowIcon{vsi::window_icon_rgba(), vsi::window_icon_width, vsi::window_icon_height};
  input.package = vsi::package_info();

  auto app = vsi::build_shell(std::move(builder), std::move(input));
  if (!app) {
    const std::string report = std::string(vsi::startup_failure_message) + ": " + app.error() + "\n";
    std::fwrite(report.data(), 1, report.size(), stderr);
    return 101;
  }
  vsi::run_shell(std::move(app).value());
}
