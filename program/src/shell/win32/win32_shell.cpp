// The shell's backend on Windows. It finds the WebView2 loader and an
// installed runtime at run time; creating the WebView2 window itself is not
// part of this build, so start-up ends with the shell's description of what
// stopped it.
#include <cstdlib>
#include <utility>

#include "shell/shell_build_check.h"
#include "shell/webview_shell.h"
#include "shell/win32/webview2_runtime.h"

namespace vsi {

struct ShellApp {
  CommandHandler handler;
  ShellBuildInput input;
};

void ShellAppDeleter::operator()(ShellApp* app) const { delete app; }

Result<std::unique_ptr<ShellApp, ShellAppDeleter>, std::string> build_shell(ShellBuilder, ShellBuildInput input) {
  if (auto checked = check_build_input(input); !checked) return fail(std::move(checked.error()));
  auto runtime = win32::find_webview2_runtime();
  if (!runtime) return fail(std::move(runtime.error()));
  return fail("WebView2 runtime " + runtime.value() +
              " found, but this build of the program cannot create its WebView2 window");
}

void run_shell(std::unique_ptr<ShellApp, ShellAppDeleter>) {
  // build_shell never gives an application here, so there is no window
  // whose closing would end the loop.
  std::exit(0);
}

}  // namespace vsi
