/*
 * Runs the real web-view shell for a test program, with one handler in front of every page
 * command. That handler serves the test's own calls first: the host commands, report and pause. It
 * logs every other command and passes it to the handler the test gave, or to dispatch_command when
 * none was given. The prelude script sets up window.__vsiTest, whose calls come back to this
 * handler under the reserved __vsi_test names. Each output line is flushed at once, and a GLib
 * timer ends the process with code 124 unless the page has finished first.
 */
#include "host/shell_test_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

#include <glib.h>

#include "main/app_config.h"
#include "main/dispatch_command.h"

namespace vsi {
namespace {

constexpr std::string_view report_command = "__vsi_test.report";
constexpr std::string_view pause_command = "__vsi_test.pause";
constexpr std::string_view host_command_prefix = "__vsi_test.host.";

// Pushed before the test's own scripts, so they already find __vsiTest; Object.freeze keeps page
// code from replacing its functions.
constexpr const char* prelude = R"js(
(() => {
  const shell = window.__vsiShell;
  const report = (...parts) => shell.invoke('__vsi_test.report', { line: parts.map(String).join(' ') });
  window.__vsiTest = Object.freeze({
    report,
    pause: () => shell.invoke('__vsi_test.pause', {}),
    finish: () => report('finished').then(() => shell.window.close()),
    settle: (promise) => promise.then(
      (value) => ({ resolved: value }),
      (error) => ({ rejected: error, type: typeof error })),
    host: (name, args) => shell.invoke('__vsi_test.host.' + name, args || {}),
  });
})();
)js";

void print_line(const std::string& line) {
  std::cout << line << '\n' << std::flush;
}

void answer_host_call(const CommandHandler& commands, const std::map<std::string, CommandHandler>& host_commands,
                      CommandCall call) {
  if (call.name.starts_with(host_command_prefix)) {
    // The prefix is cut off before the lookup, so a page call "__vsi_test.host.reset" finds the
    // host command named "reset"; host calls are never logged.
    const auto command = host_commands.find(call.name.substr(host_command_prefix.size()));
    if (command == host_commands.end()) return call.reject("the test host has no command " + call.name);
    command->second(std::move(call));
    return;
  }
  if (call.name == report_command) {
    const auto line = call.arguments.find("line");
    print_line(line != call.arguments.end() && line->is_string() ? line->get<std::string>() : "(no line)");
    call.resolve(nullptr);
    return;
  }
  if (call.name == pause_command) {
    print_line("paused");
    std::string ignored;
    // getline blocks this thread, so the event loop stands still until a line, or the end of
    // input, comes on standard input.
    std::getline(std::cin, ignored);
    call.resolve(nullptr);
    return;
  }
  // The replace handler turns invalid UTF-8 in the arguments into replacement characters instead
  // of letting dump throw.
  print_line("dispatch " + call.name + " " +
             call.arguments.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  commands(std::move(call));
}

// VSI_TEST_HOST_TIMEOUT_FACTOR (a whole number) stretches the timeout, for a
// run under a slow tool such as valgrind.
guint timeout_factor() {
  const char* factor = std::getenv("VSI_TEST_HOST_TIMEOUT_FACTOR");
  // strtol gives 0 for a value that is not a number, and anything below 2 falls back to a factor
  // of 1; for example "3" with a 30 s timeout gives 90 s.
  const long value = factor != nullptr ? std::strtol(factor, nullptr, 10) : 1;
  return value > 1 ? static_cast<guint>(value) : 1;
}

gboolean on_timeout(gpointer) {
  print_line("timeout");
  ::_exit(124);
}

}  // namespace

void run_shell_test_host(ShellTestHost host) {
  CommandHandler commands = host.commands ? std::move(host.commands) : CommandHandler(dispatch_command);
  ShellBuilder builder = shell_builder();
  register_handler(builder, [commands, host_commands = std::move(host.host_commands)](CommandCall call) {
    answer_host_call(commands, host_commands, std::move(call));
  });

  ShellBuildInput input;
  input.settings = app_settings();
  input.pages = host.pages;
  input.window_icon = host.window_icon;
  input.package = package_info();
  input.test_scripts.push_back(prelude);
  for (std::string& script : host.scripts) input.test_scripts.push_back(std::move(script));

  auto app = build_shell(std::move(builder), std::move(input));
  if (!app) {
    std::cerr << "test host: " << app.error() << '\n';
    std::exit(101);
  }
  g_timeout_add_seconds(static_cast<guint>(host.timeout_seconds) * timeout_factor(), on_timeout, nullptr);
  run_shell(std::move(app).value());
}

}  // namespace vsi
