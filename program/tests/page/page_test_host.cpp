// The page test host: the shell test host (host/shell_test_host.h) with the
// program's own configuration, page tables, window icon and served policy,
// and a command handler that keeps the page's calls unanswered until the
// driver script (page_driver.js) answers them through the host's commands.
//
//   vsi_page_test_host <scenario> <driver.js> <folder for a game file>
//
// The driver reports each failure as a line "FAILED: ..." and then
// finishes; the host ends as the shell test host does ("finished" and 0, or
// "timeout" and 124).
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "host/shell_test_host.h"
#include "host_window.h"
#include "page_calls.h"
#include "pages/page_tables.h"

namespace vsi::page_test {
namespace {

struct Host {
  PageCalls page_calls;
  nlohmann::json dialogs_seen = nlohmann::json::array();
  std::string game_file;
};

// What the driver does from outside the page, by name.
std::map<std::string, CommandHandler> host_commands(Host& host) {
  return {
      {"pending", [&host](CommandCall call) { call.resolve(list_calls(host.page_calls, true)); }},
      {"calls", [&host](CommandCall call) { call.resolve(list_calls(host.page_calls, false)); }},
      {"answer",
       [&host](CommandCall call) {
         const nlohmann::json& args = call.arguments;
         const bool answered = answer_call(host.page_calls, args.value("id", 0), args.value("ok", false),
                                           args.contains("value") ? args["value"] : nlohmann::json());
         answered ? call.resolve(true) : call.reject("no such unanswered call");
       }},
      {"gameFile", [&host](CommandCall call) { call.resolve(host.game_file); }},
      {"dialog",
       [&host](CommandCall call) {
         const nlohmann::json& args = call.arguments;
         answer_next_dialog(DialogPlan{args.value("action", "") == "choose", args.value("path", "")},
                            [&host](nlohmann::json seen) { host.dialogs_seen.push_back(std::move(seen)); });
         call.resolve(true);
       }},
      {"dialogs", [&host](CommandCall call) { call.resolve(host.dialogs_seen); }},
      {"window",
       [](CommandCall call) {
         GtkWindow* window = find_main_window();
         const std::string action = call.arguments.value("action", "");
         if (window == nullptr) return call.reject("no window");
         if (action == "maximize") gtk_window_maximize(window);
         if (action == "unmaximize") gtk_window_unmaximize(window);
         call.resolve(window_state(window));
       }},
  };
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
  std::string driver = read_text(argv[2]);
  if (driver.empty()) {
    std::cerr << "the driver script " << argv[2] << " is empty or missing\n";
    return 64;
  }

  static Host host;
  host.game_file = make_game_file(argv[3]);

  ShellTestHost test_host;
  test_host.pages = &page_tables();
  test_host.window_icon = WindowIcon{window_icon_rgba(), window_icon_width, window_icon_height};
  test_host.commands = [](CommandCall call) { record_call(host.page_calls, std::move(call)); };
  test_host.host_commands = host_commands(host);
  test_host.scripts = {"window.__pageScenario = " + nlohmann::json(std::string(argv[1])).dump() + ";",
                       std::move(driver)};
  test_host.timeout_seconds = 60;
  run_shell_test_host(std::move(test_host));
}
