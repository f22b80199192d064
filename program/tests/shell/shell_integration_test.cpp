// The real shell under Xvfb: the probe (a test host over its own page set)
// checks from inside the page, this test from outside (the window on the X
// server, the data folder, the exit code, the engine processes); and the
// installer program's start-up failures.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "file_bytes.h"
#include "game_fixture.h"
#include "host_process.h"
#include "installer/install_texts.h"
#include "main/app_config.h"
#include "temp_folder.h"

namespace vsi {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string command_output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

// The text after "<label> " on the probe's report line, or nothing.
std::optional<std::string> reported(const HostProcessRun& run, const std::string& label) {
  for (const std::string& line : run.lines) {
    if (line.rfind(label + " ", 0) == 0) return line.substr(label.size() + 1);
  }
  return std::nullopt;
}

json reported_json(const HostProcessRun& run, const std::string& label) {
  const auto text = reported(run, label);
  if (!text) return json("<no report " + label + ">");
  return json::parse(*text, nullptr, false);
}

std::string all_output(const HostProcessRun& run) {
  std::string text;
  for (const auto& line : run.lines) text += line + "\n";
  return text + "--- standard error:\n" + run.errors;
}

class ShellUnderX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  }

  HostProcessOptions probe(const std::string& scenario) const {
    HostProcessOptions options;
    options.argv = {VSI_SHELL_PROBE, scenario};
    options.environment = {{"XDG_DATA_HOME", (root_ / "data" / "nested").string()}, {"GSETTINGS_BACKEND", "memory"}};
    options.timeout_seconds = 90;
    return options;
  }
  fs::path data_folder() const { return root_ / "data" / "nested" / std::string(application_identifier); }

  test::TempFolder folder_;
  fs::path root_ = folder_.path();
};

TEST_F(ShellUnderX, ServesThePageAndAnswersItsCalls) {
  std::string window_info, window_properties;
  HostProcessOptions options = probe("calls");
  options.on_line = [&](const std::string& line) -> std::optional<std::string> {
    if (line != "paused") return std::nullopt;
    window_info = command_output("xwininfo -name '" + std::string(main_window_title) + "'");
    // "xwininfo: Window id: 0x2000f "title"": xprop finds the window by its id.
    const auto id_at = window_info.find("Window id: ");
    const std::string id = id_at == std::string::npos ? "none" : window_info.substr(id_at + 11, window_info.find(' ', id_at + 11) - id_at - 11);
    window_properties = command_output("xprop -id " + id + " _MOTIF_WM_HINTS _NET_WM_ICON _NET_WM_STATE");
    return "\n";
  };
  const HostProcessRun run = run_host_process(options);
  SCOPED_TRACE(all_output(run));

  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.processes_left, 0) << "engine processes outlived the shell";
  EXPECT_TRUE(fs::is_directory(data_folder()));
  EXPECT_EQ(reported(run, "script-error"), std::nullopt);
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "finished"), run.lines.end());

  // The global object was there before the page's own script ran.
  EXPECT_EQ(reported_json(run, "page-script-saw"),
            json::parse(R"({"shell":"object","invoke":"function","testHelpers":"undefined"})"));
  // The policy: the page's script ran by its digest, its style block applied
  // by the nonce; inline handlers, other inline scripts, style blocks
  // without the nonce and style attributes were refused.
  const json policy = {{"inlineHandler", false}, {"injectedScript", false}, {"eval", true},
                       {"nonced", "rgb(1, 2, 3)"}, {"unnonced", "rgb(0, 0, 0)"}, {"attributed", "rgb(0, 0, 0)"}};
  EXPECT_EQ(reported_json(run, "policy"), policy);

  EXPECT_EQ(reported_json(run, "echo"), json::parse(R"({"resolved":{"a":[1,"x"],"b":null}})"));
  EXPECT_EQ(reported_json(run, "fail"), json::parse(R"({"rejected":"خطأ: <b>x</b>","type":"string"})"));
  EXPECT_EQ(reported_json(run, "unknown"), json::parse(R"({"rejected":"command nope not found","type":"string"})"));
  EXPECT_EQ(reported_json(run, "exists"), json::parse(R"({"resolved":true})"));
  EXPECT_EQ(reported_json(run, "exists-null"),
            json::parse(R"({"rejected":"invalid args `path` for command `check_exe_exists`: invalid type: null, expected a string","type":"string"})"));

  // Calls without the key, with another key or of another form were
  // answered by the shell and never dispatched.
  for (const std::string label : {"no-key", "wrong-key", "not-text"}) {
    const json envelope = reported_json(run, label);
    ASSERT_TRUE(envelope.contains("envelope")) << label;
    EXPECT_EQ(json::parse(envelope["envelope"].get<std::string>())["ok"], false) << label;
  }
  EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(),
                          [](const std::string& line) { return line.find("leak") != std::string::npos; }),
            0);
  // Calls are answered one at a time, in order.
  EXPECT_EQ(reported_json(run, "order"), json::parse(R"(["slow","quick"])"));

  EXPECT_EQ(reported_json(run, "open-file-url").value("type", ""), "string");
  EXPECT_EQ(reported_json(run, "open-script-url").value("type", ""), "string");
  EXPECT_EQ(reported_json(run, "frame"), json::parse(R"({"shell":"undefined"})"));
  EXPECT_EQ(reported_json(run, "navigation"),
            json::parse(R"({"stayed":true,"page":"vsi://localhost/index.html","opened":false})"));
  EXPECT_EQ(reported_json(run, "size"), json::parse(R"({"width":800,"height":550})"));
  EXPECT_EQ(reported_json(run, "maximized"), json::parse(R"({"resolved":false})"));

  // From outside: 800 × 550, centred on the 1280 × 1024 screen, no frame,
  // the icon, a taskbar button, the title.
  EXPECT_NE(window_info.find("Width: 800\n"), std::string::npos) << window_info;
  EXPECT_NE(window_info.find("Height: 550\n"), std::string::npos) << window_info;
  EXPECT_NE(window_info.find("Absolute upper-left X:  240\n"), std::string::npos) << window_info;
  EXPECT_NE(window_info.find("Absolute upper-left Y:  237\n"), std::string::npos) << window_info;
  EXPECT_NE(window_info.find("Depth: 32\n"), std::string::npos) << window_info;
  EXPECT_NE(window_properties.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0"), std::string::npos)
      << window_properties;
  EXPECT_NE(window_properties.find("_NET_WM_ICON(CARDINAL) = \tIcon (32 x 32)"), std::string::npos)
      << window_properties;
  EXPECT_EQ(window_properties.find("SKIP_TASKBAR"), std::string::npos) << window_properties;
}

// The tests that need a window manager (maximising is its work) run as a
// test of their own beside one (support/run_with_window_manager.sh).
class ShellUnderWindowManager : public ShellUnderX {
 protected:
  void SetUp() override {
    ShellUnderX::SetUp();
    ASSERT_NE(command_output("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id"), std::string::npos)
        << "no window manager runs on this display";
  }
};

TEST_F(ShellUnderWindowManager, MaximisesAndRestoresTheWindow) {
  HostProcessOptions options = probe("window");
  options.on_line = [](const std::string& line) -> std::optional<std::string> {
    const std::string window = "xdotool search --name '" + std::string(main_window_title) + "' windowactivate --sync";
    if (line == "ready-for-double-click") {
      // A double click on the drag region (the bar at the top of the page).
      command_output(window + " mousemove --window %1 400 20 click --repeat 2 --delay 80 1");
    } else if (line.rfind("ready-for-border-drag", 0) == 0) {
      // A press on the right border, dragged 100 pixels to the right.
      command_output(window + " mousemove --window %1 798 275 mousedown 1 sleep 0.2 mousemove_relative 50 0 sleep 0.2 "
                              "mousemove_relative 50 0 sleep 0.2 mouseup 1");
    }
    return std::nullopt;
  };
  const HostProcessRun run = run_host_process(options);
  SCOPED_TRACE(all_output(run));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(reported_json(run, "start"), json(false));
  EXPECT_EQ(reported_json(run, "maximize"), json(true));
  EXPECT_EQ(reported_json(run, "unmaximize"), json(true));
  EXPECT_EQ(reported_json(run, "double-click"), json(true));
  EXPECT_EQ(reported_json(run, "border-drag"), json::parse(R"({"width":900,"height":550})"));
}

TEST_F(ShellUnderWindowManager, FileDialogGivesTheChosenPathOrNull) {
  const fs::path game = root_ / "Game Folder" / "Game.EXE";
  fs::create_directories(game.parent_path());
  std::ofstream(game) << "MZ";
  // The dialog carries the window's title: it is the visible window of that
  // name that stands over another (WM_TRANSIENT_FOR). Once it is active,
  // keys go to it through XTEST (a command without a window of its own), in
  // the background, so that the host goes on meanwhile.
  const auto when_dialog_shows = [](const std::string& keys) {
    const std::string dialog = "for id in $(xdotool search --onlyvisible --name '^" + std::string(main_window_title) +
                               "$'); do xprop -id $id WM_TRANSIENT_FOR | grep -q 'window id' && echo $id; done";
    command_output("(until [ -n \"$(" + dialog + ")\" ]; do sleep 0.1; done && xdotool windowactivate --sync \"$(" +
                   dialog + " | head -1)\" && sleep 1 && " + keys + ") >/dev/null 2>&1 &");
  };
  HostProcessOptions options = probe("dialog");
  options.on_line = [&](const std::string& line) -> std::optional<std::string> {
    if (line == "dialog-to-choose") {
      when_dialog_shows("xdotool key ctrl+l && sleep 0.3 && xdotool type --delay 10 '" + game.string() +
                        "' && sleep 0.3 && xdotool key Return");
    } else if (line == "dialog-to-cancel") {
      when_dialog_shows("xdotool key Escape");
    }
    return std::nullopt;
  };
  const HostProcessRun run = run_host_process(options);
  SCOPED_TRACE(all_output(run));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(reported_json(run, "chosen"), json({{"resolved", game.string()}}));
  EXPECT_EQ(reported_json(run, "cancelled"), json({{"resolved", nullptr}}));
  // Ctrl+L and the typed path make GTK's dialog complain on standard error unless the shell keeps it quiet.
  EXPECT_EQ(run.errors.find("CRITICAL"), std::string::npos);
  EXPECT_EQ(reported_json(run, "bad-filters").value("type", ""), "string");
}

// The X windows that are mapped and viewable, a menu among them when one is
// open: one line each, with its name and class.
std::vector<std::string> viewable_windows() {
  std::vector<std::string> windows;
  std::istringstream lines(command_output(
      "for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do "
      "xwininfo -id $w | grep -q IsViewable && xwininfo -root -children | grep \"^ *$w \"; done"));
  for (std::string line; std::getline(lines, line);) windows.push_back(line);
  return windows;
}

// The windows of `now` that `before` did not have.
std::vector<std::string> new_windows(const std::vector<std::string>& before, const std::vector<std::string>& now) {
  std::vector<std::string> added;
  for (const std::string& window : now) {
    if (std::find(before.begin(), before.end(), window) == before.end()) added.push_back(window);
  }
  return added;
}

TEST_F(ShellUnderWindowManager, EngineOffersNoBrowserMenuOrNavigation) {
  std::vector<std::string> before, menus_shown;
  HostProcessOptions options = probe("browser");
  options.on_line = [&](const std::string& line) -> std::optional<std::string> {
    if (line != "ready-for-browser-input") return std::nullopt;
    const std::string window = "xdotool search --name '" + std::string(main_window_title) + "' windowactivate --sync";
    before = viewable_windows();
    // Into the page, then what a browser answers with navigation: reload,
    // back and forward keys, the inspector's, the mouse's back and forward
    // buttons.
    command_output(window + " mousemove --window %1 600 450 click 1");
    for (const char* keys : {"F5", "ctrl+r", "shift+F5", "ctrl+shift+r", "ctrl+F5", "alt+Left", "alt+Right",
                             "BackSpace", "XF86Back", "XF86Forward", "XF86Reload", "F12", "ctrl+shift+i"}) {
      command_output(std::string("xdotool key ") + keys + " && sleep 0.1");
    }
    command_output("xdotool click 8 && sleep 0.1 && xdotool click 9 && sleep 0.1");
    // A right-click and the keyboard's two menu keys: no window shows (a
    // menu would, within the second after each).
    const std::vector<std::pair<std::string, std::string>> menu_ways = {
        {"right-click", window + " mousemove --window %1 600 450 click 3"},
        {"shift+F10", "xdotool key shift+F10"},
        {"Menu", "xdotool key Menu"}};
    for (const auto& [way, action] : menu_ways) {
      command_output(action + " && sleep 1");
      if (const auto added = new_windows(before, viewable_windows()); !added.empty()) {
        menus_shown.push_back(way + ": " + added.front());
      }
    }
    command_output("xdotool key q");
    return std::nullopt;
  };
  const HostProcessRun run = run_host_process(options);
  SCOPED_TRACE(all_output(run));
  EXPECT_EQ(run.exit_code, 0);
  // One start of the scenario: nothing reloaded the page, and it stayed on
  // its last history entry.
  EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "ready-for-browser-input"), 1);
  const json seen = reported_json(run, "browser");
  EXPECT_EQ(seen.value("marker", ""), "kept");
  EXPECT_EQ(seen.value("hash", ""), "#two");
  EXPECT_GE(seen.value("menus", 0), 1) << "the right-click did not reach the page";
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(menus_shown, std::vector<std::string>{});
}

// The session in which the program once crashed: a path of more than 220
// bytes through Arabic folder names, typed into GTK's own dialog after a
// folder that cannot be listed (GTK's error shows and is dismissed), then the
// chosen file checked and installed into; three rounds, the first with the
// dialog left open past the web engine's idle release of its script context.
TEST_F(ShellUnderWindowManager, DialogSessionThroughAFolderThatCannotBeListed) {
  const fs::path folder = root_ / "ألعاب ستيم" / "مكتبة الألعاب المثبتة" / "فورنلكا ستيكواد" / "الإصدار الكامل" /
                          "Vornelka Stiquade_windows" / "النسخة الثانية";
  const fs::path game = folder / "Vornelka Stiquade.exe";
  fs::create_directories(folder);
  test::write_file_bytes(game.string(), test::sample_game());
  ASSERT_GT(game.string().size(), 220u);
  const fs::path locked = root_ / "مجلد محظور";
  fs::create_directories(locked);
  std::ofstream(locked / "inside.exe") << "MZ";
  ::chmod(locked.c_str(), 0300);  // can be entered, not listed

  const auto drive_round = [&](int round) {
    command_output("bash " VSI_SHELL_TEST_FOLDER "/drive_dialog_round.sh '" + std::string(main_window_title) + "' " +
                   (round == 1 ? "11" : "0.3") + " '" + locked.string() + "' '" + game.string() + "' >/dev/null 2>&1 &");
  };

  HostProcessOptions options = probe("dialog-session");
  options.timeout_seconds = 150;
  if (::geteuid() == 0) {
    // Root lists any folder; without these two capabilities it cannot.
    options.argv.insert(options.argv.begin(), {"/usr/bin/setpriv", "--inh-caps=-dac_override,-dac_read_search",
                                               "--bounding-set=-dac_override,-dac_read_search"});
  }
  options.on_line = [&](const std::string& line) -> std::optional<std::string> {
    if (line.rfind("session-dialog ", 0) == 0) drive_round(std::stoi(line.substr(15)));
    return std::nullopt;
  };
  const HostProcessRun run = run_host_process(options);
  ::chmod(locked.c_str(), 0700);
  SCOPED_TRACE(all_output(run));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "finished"), run.lines.end());
  for (const std::string round : {"1", "2", "3"}) {
    EXPECT_EQ(reported_json(run, "session-chosen " + round), json({{"resolved", game.string()}})) << round;
    EXPECT_EQ(reported_json(run, "session-exists " + round), json({{"resolved", true}})) << round;
    EXPECT_EQ(reported_json(run, "session-install " + round),
              json({{"resolved", std::string(install_success_text)}}))
        << round;
  }
  EXPECT_EQ(run.errors.find("CRITICAL"), std::string::npos);
  EXPECT_TRUE(test::file_exists(game.string() + ".backup"));
}

TEST_F(ShellUnderWindowManager, ProgramIgnoresItsArgumentsAndEndsWithCode0WhenClosed) {
  // Once the window shows, the window manager's close command (Alt+F4).
  const fs::path shown = root_ / "window-shown";
  command_output("(xdotool search --sync --name '" + std::string(main_window_title) +
                 "' windowactivate --sync && touch '" + shown.string() +
                 "' && sleep 1 && xdotool key alt+F4) >/dev/null 2>&1 &");
  HostProcessOptions options;
  options.argv = {VSI_PROGRAM, "--display=:4242", "--help", "--gtk-module=none"};
  options.environment = {{"XDG_DATA_HOME", (root_ / "data").string()}, {"GSETTINGS_BACKEND", "memory"}};
  const HostProcessRun run = run_host_process(options);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_TRUE(fs::exists(shown));
  EXPECT_EQ(run.processes_left, 0);
  EXPECT_TRUE(fs::is_directory(root_ / "data" / std::string(application_identifier)));
}

class ProgramStartFailure : public ShellUnderX {};

TEST_F(ProgramStartFailure, NoDisplayEndsWithCode101AndTheReport) {
  HostProcessOptions options;
  options.argv = {VSI_PROGRAM};
  options.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY"};
  options.environment = {{"XDG_DATA_HOME", (root_ / "data").string()}, {"GSETTINGS_BACKEND", "memory"}};
  const HostProcessRun run = run_host_process(options);
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_EQ(run.errors.rfind(std::string(startup_failure_message) + ": ", 0), 0u) << run.errors;
  EXPECT_EQ(run.processes_left, 0);
}

TEST_F(ProgramStartFailure, DataFolderThatCannotBeCreatedEndsWithCode101) {
  std::ofstream(root_ / "a-file") << "not a folder";
  HostProcessOptions options;
  options.argv = {VSI_PROGRAM};
  options.environment = {{"XDG_DATA_HOME", (root_ / "a-file" / "data").string()}, {"GSETTINGS_BACKEND", "memory"}};
  const HostProcessRun run = run_host_process(options);
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_EQ(run.errors.rfind(std::string(startup_failure_message) + ": ", 0), 0u) << run.errors;
  EXPECT_NE(run.errors.find((root_ / "a-file" / "data").string()), std::string::npos) << run.errors;
  EXPECT_EQ(command_output("xwininfo -root -children | grep -c '" + std::string(main_window_title) + "'"), "0\n");
}

}  // namespace
}  // namespace vsi
