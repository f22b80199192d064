// The page test host: the shell test host (host/shell_test_host.h) with the
// program's own configuration, page tables, window icon and served policy,
// and a command handler that keeps the page's calls unanswered until the
// driver script (page_driver.js) answers them through the host's commands.
//
//   vsi_page_test_host <scenario> <folder for a game file> <script.js>...
//
// The scripts (the driver last) run in the order given.
// The driver reports each failure as a line "FAILED: ..." and then
// finishes; the host ends as the shell test host does ("finished" and 0, or
// "timeout" and 124).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/shell_test_host.h"
#include "host_window.h"
#include "page_calls.h"
#include "pages/page_tables.h"
#include "screen_probe.h"

namespace vsi::page_test {
namespace {

struct Host {
  PageCalls page_calls;
  nlohmann::json dialogs_seen = nlohmann::json::array();
  std::string scenario;
  std::string folder;  // the scenario's own folder, for game files
  std::string game_file;
  std::map<std::string, ScreenCapture> captures;
};

// A failure the host meets where no call can carry it back to the driver.
void report_failure(const std::string& failure) { std::cout << "FAILED: " << failure << '\n' << std::flush; }

// The main window's X window and the size of a CSS pixel in its pixels.
struct MainWindowPixels {
  unsigned long xid = 0;
  int scale = 1;
};

std::optional<MainWindowPixels> main_window_pixels() {
  GtkWindow* window = find_main_window();
  if (window == nullptr || gtk_widget_get_window(GTK_WIDGET(window)) == nullptr) return std::nullopt;
  return MainWindowPixels{x_window_of(window), gtk_widget_get_scale_factor(GTK_WIDGET(window))};
}

// {x, y, width, height} in CSS pixels of the page (whole pixels inside it).
ScreenRect window_rect(const nlohmann::json& rect, int scale) {
  const auto at = [&rect](const char* key) { return rect.value(key, 0.0); };
  const int left = static_cast<int>(std::ceil(at("x"))), top = static_cast<int>(std::ceil(at("y")));
  const int right = static_cast<int>(std::floor(at("x") + at("width")));
  const int bottom = static_cast<int>(std::floor(at("y") + at("height")));
  return ScreenRect{left * scale, top * scale, (right - left) * scale, (bottom - top) * scale};
}

// Captures what the window shows in the page's rectangle `rect` under
// `name`; the capture is also saved for looking at when
// VSI_PAGE_TEST_CAPTURES names a folder.
Status<std::string> capture(Host& host, const std::string& name, const nlohmann::json& rect) {
  const auto window = main_window_pixels();
  if (!window) return fail(std::string("no window to capture"));
  auto shot = capture_window(window->xid, window_rect(rect, window->scale));
  if (!shot) return fail("the window could not be captured at " + rect.dump());
  if (const char* folder = std::getenv("VSI_PAGE_TEST_CAPTURES")) {
    save_capture(*shot, std::string(folder) + "/" + host.scenario + "-" + name + ".png");
  }
  host.captures[name] = std::move(*shot);
  return Ok{};
}

// A click, or with `press` false a move of the pointer, at the page's point
// {x, y} in CSS pixels.
Status<std::string> pointer_at(const nlohmann::json& point, bool press) {
  const auto window = main_window_pixels();
  if (!window) return fail(std::string("no window to point at"));
  const int x = static_cast<int>(point.value("x", 0.0) * window->scale);
  const int y = static_cast<int>(point.value("y", 0.0) * window->scale);
  const bool done = press ? click_window_at(window->xid, x, y) : move_pointer_to(window->xid, x, y);
  if (!done) return fail("the pointer could not be used at " + point.dump());
  return Ok{};
}

Status<std::string> click(const nlohmann::json& point) { return pointer_at(point, true); }

// {name, ok, value, holdMs, capture: {name, rect}, clicks: [{x, y}]}: when
// the page calls `name`, capture what the window shows, click the points,
// hold the event loop for holdMs and then answer.
HeldAnswer held_answer(Host& host, const nlohmann::json& args) {
  HeldAnswer answer{args.value("name", ""), args.value("ok", true), args.contains("value") ? args["value"] : nullptr,
                    args.value("holdMs", 0), nullptr};
  answer.on_arrival = [&host, args] {
    if (args.contains("capture")) {
      const nlohmann::json& wanted = args["capture"];
      if (auto done = capture(host, wanted.value("name", ""), wanted.value("rect", nlohmann::json::object())); !done) {
        report_failure(done.error());
      }
    }
    for (const nlohmann::json& point : args.value("clicks", nlohmann::json::array())) {
      if (auto done = click(point); !done) report_failure(done.error());
    }
  };
  return answer;
}

// A game file under the scenario's folder, in the subfolders `folders`.
std::string make_game_file(const std::string& folder, const nlohmann::json& folders, const std::string& name) {
  std::filesystem::path path(folder);
  for (const nlohmann::json& sub : folders) path /= sub.get<std::string>();
  std::filesystem::create_directories(path);
  path /= name;
  std::ofstream(path, std::ios::binary) << "MZ";
  return path.string();
}

// Answers `call` with what `measure` finds for its captures named a and b.
void compare_captures(Host& host, CommandCall call,
                      std::optional<double> (*measure)(const ScreenCapture&, const ScreenCapture&),
                      const char* unmeasurable) {
  const auto a = host.captures.find(call.arguments.value("a", ""));
  const auto b = host.captures.find(call.arguments.value("b", ""));
  if (a == host.captures.end() || b == host.captures.end()) return call.reject("no such capture");
  const auto found = measure(a->second, b->second);
  found ? call.resolve(*found) : call.reject(unmeasurable);
}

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
      {"gameFile",
       [&host](CommandCall call) {
         const nlohmann::json& args = call.arguments;
         if (!args.contains("folders")) return call.resolve(host.game_file);
         call.resolve(make_game_file(host.folder, args["folders"], args.value("name", "Vornelka Stiquade.exe")));
       }},
      {"holdAnswer",
       [&host](CommandCall call) {
         host.page_calls.held.push_back(held_answer(host, call.arguments));
         call.resolve(true);
       }},
      {"capture",
       [&host](CommandCall call) {
         const std::string name = call.arguments.value("name", "");
         auto done = capture(host, name, call.arguments.value("rect", nlohmann::json::object()));
         done ? call.resolve(contrast(host.captures[name])) : call.reject(done.error());
       }},
      {"likeness",
       [&host](CommandCall call) {
         compare_captures(host, std::move(call), likeness, "the captures differ in size, or one is flat");
       }},
      {"changed",
       [&host](CommandCall call) {
         compare_captures(host, std::move(call), changed_share, "the captures differ in size");
       }},
      {"click",
       [](CommandCall call) {
         auto done = pointer_at(call.arguments, true);
         done ? call.resolve(true) : call.reject(done.error());
       }},
      {"pointer",
       [](CommandCall call) {
         auto done = pointer_at(call.arguments, false);
         done ? call.resolve(true) : call.reject(done.error());
       }},
      {"keys",
       [](CommandCall call) {
         const auto window = main_window_pixels();
         if (!window) return call.reject("no window for the keys");
         const auto keys = call.arguments.value("keys", std::vector<std::string>{});
         press_keys_in(window->xid, keys) ? call.resolve(true) : call.reject("the keys could not be pressed");
       }},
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

}  // namespace
}  // namespace vsi::page_test

int main(int argc, char** argv) {
  using namespace vsi;
  using namespace vsi::page_test;
  if (argc < 4) {
    std::cerr << "usage: vsi_page_test_host <scenario> <folder> <script.js>...\n";
    return 64;
  }
  std::vector<std::string> scripts = {"window.__pageScenario = " + nlohmann::json(std::string(argv[1])).dump() + ";"};
  for (int i = 3; i < argc; ++i) {
    scripts.push_back(read_text(argv[i]));
    if (scripts.back().empty()) {
      std::cerr << "the script " << argv[i] << " is empty or missing\n";
      return 64;
    }
  }

  static Host host;
  host.scenario = argv[1];
  host.folder = argv[2];
  host.game_file = make_game_file(host.folder, nlohmann::json::array(), "Vornelka Stiquade.exe");

  ShellTestHost test_host;
  test_host.pages = &page_tables();
  test_host.window_icon = WindowIcon{window_icon_rgba(), window_icon_width, window_icon_height};
  test_host.commands = [](CommandCall call) { record_call(host.page_calls, std::move(call)); };
  test_host.host_commands = host_commands(host);
  test_host.scripts = std::move(scripts);
  test_host.timeout_seconds = 60;
  run_shell_test_host(std::move(test_host));
}
