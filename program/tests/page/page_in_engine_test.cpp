// The installer page in the real web engine: each scenario of
// page_driver.js runs in a test host of its own (the shell, the program's
// configuration and page tables, fake command answers), on the display
// that the test was started with.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

struct HostRun {
  int exit_code = -1;
  std::string output;
};

HostRun run_host(const std::string& scenario) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("vsi-page-test-" + std::to_string(::getpid()) + "-" + scenario);
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  // A home of its own for the web engine's data folder; the GTK file dialog
  // of its own (no desktop portal).
  const std::string command = "env HOME='" + home.string() + "' XDG_DATA_HOME='" + home.string() +
                              "/data' XDG_CACHE_HOME='" + home.string() + "/cache' XDG_CONFIG_HOME='" +
                              home.string() + "/config' GTK_USE_PORTAL=0 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory '" VSI_PAGE_TEST_HOST "' " +
                              scenario + " '" VSI_PAGE_DRIVER "' '" + home.string() + "' 2>&1";
  HostRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int status = ::pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::filesystem::remove_all(home);
  return run;
}

class PageInEngine : public ::testing::TestWithParam<const char*> {};

TEST_P(PageInEngine, Scenario) {
  const HostRun run = run_host(GetParam());
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("page test passed"), std::string::npos) << run.output;
  // Nothing the page does (the file dialog included) makes GTK or the engine complain.
  EXPECT_EQ(run.output.find("CRITICAL"), std::string::npos) << run.output;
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
                             // layout at 800 × 550; the path field with Arabic folder names
                             "layout", "layout_disabled_button", "path_field_arabic"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
