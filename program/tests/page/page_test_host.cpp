// The test host: the real shell with the program's own configuration, page
// tables and served policy, and a command handler that keeps the page's
// calls unanswered until the driver script (page_driver.js) answers them.
//
//   vsi_page_test_host <scenario> <driver.js> <folder for a game file>
//
// Prints "page test passed" and ends with 0 when the scenario passed, else
// prints what failed and ends with 1 (2 on a time-out).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host_window.h"
#include "main/app_config.h"
#include "page_calls.h"
#include "pages/page_tables.h"
#include "shell/webview_shell.h"

namespace vsi::page_test {
namespace {

constexpr const char* passed_marker = "page test passed";

struct Host {
  PageCalls page_calls;
  DialogPlan dialog_plan;
  nlohmann::json dialogs_seen = nlohmann::json::array();
  std::string game_file;
  bool close_expected = false;
  std::vector<std::string> failures_before_close;
};

[[noreturn]] void finish(const std::vector<std::string>& failures) {
  for (const std::string& failure : failures) std::cout << "FAILED: " << failure << "\n";
  if (failures.empty()) std::cout << passed_marker << "\n";
  std::cout.flush();
  std::_Exit(failures.empty() ? 0 : 1);
}

std::vector<std::string> failure_list(const nlohmann::json& args) {
  std::vector<std::string> failures;
  const auto list = args.find("failures");
  if (list == args.end() || !list->is_array()) return {"the driver sent no failure list"};
  for (const auto& failure : *list) failures.push_back(failure.is_string() ? failure.get<std::string>() : failure.dump());
  return failures;
}

// The driver's own commands, named "test.<what>".
void answer_test_command(Host& host, const std::string& what, const CommandCall& call) {
  const nlohmann::json& args = call.arguments;
  if (what == "pending" || what == "calls") {
    call.resolve(list_calls(host.page_calls, what == "pending"));
  } else if (what == "answer") {
    const bool answered = answer_call(host.page_calls, args.value("id", 0), args.value("ok", false),
                                      args.contains("value") ? args["value"] : nlohmann::json());
    answered ? call.resolve(true) : call.reject("no such unanswered call");
  } else if (what == "gameFile") {
    call.resolve(host.game_file);
  } else if (what == "dialog") {
    answer_next_dialog(DialogPlan{args.value("action", "") == "choose", args.value("path", "")},
                       [&host](nlohmann::json seen) { host.dialogs_seen.push_back(std::move(seen)); });
    call.resolve(true);
  } else if (what == "dialogs") {
    call.resolve(host.dialogs_seen);
  } else if (what == "window") {
    GtkWindow* window = find_main_window();
    const std::string action = args.value("action", "");
    if (window == nullptr) return call.reject("no window");
    if (action == "maximize") gtk_window_maximize(window);
    if (action == "unmaximize") gtk_window_unmaximize(window);
    call.resolve(window_state(window));
  } else if (what == "closing") {
    host.close_expected = true;
    host.failures_before_close = failure_list(args);
    call.resolve(true);
  } else if (what == "done") {
    call.resolve(true);
    finish(failure_list(args));
  } else {
    call.reject("the test host has no command test." + what);
  }
}

void on_main_window_destroyed(GtkWidget*, gpointer data) {
  Host& host = *static_cast<Host*>(data);
  if (!host.close_expected) finish({"the window closed before the scenario ended"});
  for (const std::string& failure : host.failures_before_close) std::cout << "FAILED: " << failure << "\n";
  // The shell ends the process with 0 when the window has closed; the
  // marker tells a pass from a window that merely closed.
  if (host.failures_before_close.empty()) std::cout << passed_marker << "\n";
  std::cout.flush();
  if (!host.failures_before_close.empty()) std::_Exit(1);
}

gboolean on_time_out(gpointer) {
  std::cout << "FAILED: the scenario did not end in time\n";
  std::cout.flush();
  std::_Exit(2);
}

std::string read_text(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string make_game_file(const std::string& folder) {
  const std::string path = folder + "/Vornelka Stiquade.exe";
  std::ofstream(path, std::ios::binary) << "MZ";
  return path;
}

}  // namespace
}  // namespace vsi::page_test

int main(int argc, char** argv) {
  using namespace vsi;
  using namespace vsi::page_test;
  if (argc != 4) {
    std::cerr << "usage: vsi_page_test_host <scenario> <driver.js> <folder>\n";
    return 64;
  }
  const std::string driver = read_text(argv[2]);
  if (driver.empty()) {
    std::cerr << "the driver script " << argv[2] << " is empty or missing\n";
    return 64;
  }

  static Host host;
  host.game_file = make_game_file(argv[3]);

  ShellBuilder builder = shell_builder();
  register_handler(builder, [](CommandCall call) {
    if (call.name.starts_with("test.")) {
      answer_test_command(host, call.name.substr(5), call);
    } else {
      record_call(host.page_calls, std::move(call));
    }
  });

  ShellBuildInput input;
  input.settings = app_settings();
  input.pages = &page_tables();
  input.window_icon = WindowIcon{window_icon_rgba(), window_icon_width, window_icon_height};
  input.package = package_info();
  input.test_scripts = {"window.__pageScenario = " + nlohmann::json(std::string(argv[1])).dump() + ";", driver};

  auto app = build_shell(std::move(builder), std::move(input));
  if (!app) {
    std::cout << "FAILED: the shell could not be built: " << app.error() << "\n";
    return 1;
  }
  if (GtkWindow* window = find_main_window()) {
    g_signal_connect(window, "destroy", G_CALLBACK(on_main_window_destroyed), &host);
  } else {
    std::cout << "FAILED: the shell made no window\n";
    return 1;
  }
  g_timeout_add_seconds(60, on_time_out, nullptr);
  run_shell(std::move(*app));
}
