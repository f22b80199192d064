// The installer page in the real web engine: each scenario of
// page_driver.js runs in a page test host of its own (the shell, the
// program's configuration and page tables, fake command answers), on the
// display that the test was started with.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host_process.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

vsi::HostProcessRun run_host(const std::string& scenario, const fs::path& home) {
  // A home of its own for the web engine's data folder; the GTK file dialog
  // of its own (no desktop portal).
  vsi::HostProcessOptions options;
  options.argv = {VSI_PAGE_TEST_HOST, scenario, home.string(), VSI_PATH_FIELD_PROBE, VSI_PAGE_DRIVER};
  options.environment = {{"HOME", home.string()},
                         {"XDG_DATA_HOME", (home / "data").string()},
                         {"XDG_CACHE_HOME", (home / "cache").string()},
                         {"XDG_CONFIG_HOME", (home / "config").string()},
                         {"GTK_USE_PORTAL", "0"},
                         {"NO_AT_BRIDGE", "1"},
                         {"GSETTINGS_BACKEND", "memory"}};
  options.timeout_seconds = 90;
  return vsi::run_host_process(options);
}

std::string all_output(const vsi::HostProcessRun& run) {
  std::string text;
  for (const auto& line : run.lines) text += line + "\n";
  return text + "--- standard error:\n" + run.errors;
}

class PageInEngine : public ::testing::TestWithParam<const char*> {};

TEST_P(PageInEngine, Scenario) {
  const vsi::test::TempFolder home;
  const vsi::HostProcessRun run = run_host(GetParam(), home.path());
  SCOPED_TRACE(all_output(run));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "finished"), run.lines.end());
  EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(),
                          [](const std::string& line) { return line.starts_with("FAILED:"); }),
            0);
  // Nothing the page does (the file dialog included) makes GTK or the engine complain.
  EXPECT_EQ(run.errors.find("CRITICAL"), std::string::npos);
}

// Each name is a scenario of page_driver.js.
INSTANTIATE_TEST_SUITE_P(Scenarios, PageInEngine,
                         ::testing::Values(
                             // the document as served under the real policy
                             "served_document",
                             // the state table: searching → checking → found / not found / check failed
                             "start_found", "start_not_found", "start_answer_not_boolean", "start_check_failed",
                             "check_pending_refuses_install",
                             // installing → installed / install failed, retry
                             "install_success", "install_failed_then_retry", "retry_label_stays_after_check",
                             // a long installation that holds the window; a double click meanwhile
                             "install_held_double_click", "install_held_double_click_failed",
                             // the file dialog and the window
                             "dialog_cancelled", "maximize_follows_window", "exit_closes_window",
                             // layout at 800 × 550; the path field's order and file name; keyboard focus
                             "layout", "layout_disabled_button", "path_field_arabic", "path_order",
                             "keyboard_focus"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
