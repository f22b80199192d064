// The installer's shell and page (the real page tables), with answers that
// find no game, and a script that reports the page's timings once it has
// loaded (page_timings.h) and then holds still while the benchmark
// measures memory.
#include "host/shell_test_host.h"
#include "page_timings.h"
#include "pages/page_tables.h"

namespace {

constexpr const char* report_script = "(async () => {"
    "  const t = window.__vsiTest;"
    "  if (document.readyState !== 'complete') await new Promise((resolve) => addEventListener('load', resolve));"
    "  const timings = await (async () => {" VSI_PAGE_TIMINGS_BODY "})();"
    "  await t.report('timings', timings);"
    "  await t.pause();"
    "  await t.finish();"
    "})();";

void no_game(vsi::CommandCall call) {
  if (call.name == "check_exe_exists") {
    call.resolve(false);
  } else {
    call.reject("command " + call.name + " not found");
  }
}

}  // namespace

int main() {
  vsi::ShellTestHost host;
  host.pages = &vsi::page_tables();
  host.commands = no_game;
  host.window_icon = vsi::WindowIcon{vsi::window_icon_rgba(), vsi::window_icon_width, vsi::window_icon_height};
  host.scripts = {report_script};
  vsi::run_shell_test_host(std::move(host));
}
