// The real shell under Xvfb: the probe (a test host over its own page set)
// checks from inside the page, this test from outside (the window on the X
// server, the data folder, the exit code, the engine processes); and the
// installer program's start-up failures.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host_process.h"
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
    ASSERT_TRUE(envelope.contains("resolved")) << label;
    EXPECT_EQ(json::parse(envelope["resolved"].get<std::string>())["ok"], false) << label;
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
  // The dialog carries the program's name as its title. Once it is active,
  // keys go to it through XTEST (a command without a window of its own), in
  // the background, so that the host goes on meanwhile.
  const auto when_dialog_shows = [](const std::string& keys) {
    command_output("(xdotool search --sync --onlyvisible --name '^vsi_shell_probe$' windowactivate --sync && sleep 1 && " +
                   keys + ") >/dev/null 2>&1 &");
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
  EXPECT_EQ(reported_json(run, "bad-filters").value("type", ""), "string");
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
