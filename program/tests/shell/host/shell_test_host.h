// A test host: the real web-view shell with page tables, a fake command
// handler and test scripts of the test's own, reporting on standard output.
//
// Use: write a small program whose main() fills a ShellTestHost and calls
// run_shell_test_host(), which never returns; start that program from a
// test with run_host_process() (host_process.h) under Xvfb
// (xvfb-run -a -s "-screen 0 1280x1024x24", GSETTINGS_BACKEND=memory).
//
// In the page, the test scripts run at document end, after the page's own
// script, and find `window.__vsiTest`:
//   report(...parts)  prints one line: the parts joined by single blanks
//                     (give JSON.stringify(x) for values); a promise
//   pause()           prints "paused" and blocks the event loop until a line
//                     comes on standard input (checks from outside, such as
//                     xwininfo, run meanwhile); a promise
//   finish()          prints "finished" and closes the window: the host ends
//                     with exit code 0
//   settle(promise)   a promise of {resolved: v} or {rejected: e, type:
//                     typeof e}, for reporting either outcome
//   host(name, args)  calls the host's own command `name` (host_commands):
//                     what a test does from outside the page; a promise of
//                     its answer
// Every page command reaches `commands` (the fake handler, which answers
// through call.resolve / call.reject) and is logged first as
// "dispatch <name> <arguments as JSON>". Without a finish() within
// `timeout_seconds` (times VSI_TEST_HOST_TIMEOUT_FACTOR, when that is set)
// the host prints "timeout" and exits with code 124.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pages/page_tables.h"
#include "shell/webview_shell.h"

namespace vsi {

struct ShellTestHost {
  const PageTables* pages = nullptr;
  CommandHandler commands;           // the page's commands; none given: dispatch_command
  std::vector<std::string> scripts;  // run at document end, after __vsiTest is set up
  std::map<std::string, CommandHandler> host_commands;  // reached by __vsiTest.host(); not logged
  WindowIcon window_icon;            // none by default
  int timeout_seconds = 30;
};

[[noreturn]] void run_shell_test_host(ShellTestHost host);

}  // namespace vsi
