// The test host: the real shell with the program's own configuration, page
// tables and served policy, and a command handler that keeps the page's
// calls unanswered until the driver script (page_driver.js) answers them.
//
//   vsi_page_test_host <scenario> <driver.js> <folder for a game file>
//
// Prints "page test passed" and ends with 0 when the scenario passed, else
// prints what failed and ends with 1 (2 on a time-out).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host_window.h"
#include "main/app_config.h"
#include "page_calls.h"
#include "pages/page_tables.h"
#include "screen_probe.h"
#include "shell/webview_shell.h"

namespace vsi::page_test {
namespace {

constexpr const char* passed_marker = "page test passed";

struct Host {
  PageCalls page_calls;
  DialogPlan dialog_plan;
  nlohmann::json dialogs_seen = nlohmann::json::array();
  std::string scenario;
  std::string folder;     // the scenario's own folder, for game files
  std::string game_file;
  std::map<std::string, ScreenCapture> captures;
  std::vector<std::string> failures;  // the host's own, joined to the driver's
  bool close_expected = false;
  std::vector<std::string> failures_before_close;
};

[[noreturn]] void finish(const std::vector<std::string>& failures) {
  for (const std::string& failure : failures) std::cout << "FAILED: " << failure << "\n";
  if (failures.empty()) std::cout << passed_marker << "\n";
  std::cout.flush();
  std::_Exit(failures.empty() ? 0 : 1);
}

// The driver's failures, then the host's own.
std::vector<std::string> failure_list(const Host& host, const nlohmann::json& args) {
  std::vector<std::string> failures;
  const auto list = args.find("failures");
  if (list == args.end() || !list->is_array()) {
    failures.push_back("the driver sent no failure list");
  } else {
    for (const auto& failure : *list) failures.push_back(failure.is_string() ? failure.get<std::string>() : failure.dump());
  }
  failures.insert(failures.end(), host.failures.begin(), host.failures.end());
  return failures;
}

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

Status<std::string> click(const nlohmann::json& point) {
  const auto window = main_window_pixels();
  if (!window) return fail(std::string("no window to click"));
  const int x = static_cast<int>(point.value("x", 0.0) * window->scale);
  const int y = static_cast<int>(point.value("y", 0.0) * window->scale);
  if (!click_window_at(window->xid, x, y)) return fail("no click could be made at " + point.dump());
  return Ok{};
}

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
        host.failures.push_back(done.error());
      }
    }
    for (const nlohmann::json& point : args.value("clicks", nlohmann::json::array())) {
      if (auto done = click(point); !done) host.failures.push_back(done.error());
    }
  };
  return answer;
}

// A game file under the scenario's folder, in the subfolders `folders`.
std::string make_game_file(const std::string& folder, const nlohmann::json& folders, const std::string& name) {
  std::filesystem::path path = std::filesystem::path(folder);
  for (const nlohmann::json& sub : folders) path /= std::filesystem::path(sub.get<std::string>());
  std::filesystem::create_directories(path);
  path /= std::filesystem::path(name);
  std::ofstream(path, std::ios::binary) << "MZ";
  return path.string();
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
    if (args.contains("folders")) {
      call.resolve(make_game_file(host.folder, args["folders"], args.value("name", "Vornelka Stiquade.exe")));
    } else {
      call.resolve(host.game_file);
    }
  } else if (what == "holdAnswer") {
    host.page_calls.held.push_back(held_answer(host, args));
    call.resolve(true);
  } else if (what == "capture") {
    const std::string name = args.value("name", "");
    auto done = capture(host, name, args.value("rect", nlohmann::json::object()));
    done ? call.resolve(contrast(host.captures[name])) : call.reject(done.error());
  } else if (what == "likeness") {
    const auto a = host.captures.find(args.value("a", "")), b = host.captures.find(args.value("b", ""));
    if (a == host.captures.end() || b == host.captures.end()) return call.reject("no such capture");
    const auto found = likeness(a->second, b->second);
    found ? call.resolve(*found) : call.reject("the captures differ in size, or one is flat");
  } else if (what == "click") {
    auto done = click(args);
    done ? call.resolve(true) : call.reject(done.error());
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
    host.failures_before_close = failure_list(host, args);
    call.resolve(true);
  } else if (what == "done") {
    call.resolve(true);
    finish(failure_list(host, args));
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
  host.scenario = argv[1];
  host.folder = argv[3];
  host.game_file = make_game_file(host.folder, nlohmann::json::array(), "Vornelka Stiquade.exe");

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
