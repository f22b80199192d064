// Start-up benchmark (run under Xvfb, not a test):
//   xvfb-run -a -s "-screen 0 1280x1024x24" <build>/program/bench/startup/vsi_startup_bench [runs]
// For each run: the time from starting the process to the page's
// DOMContentLoaded (the document-end script reports it right then), and the
// proportional set size (PSS) of the process with its web engine processes
// once the page has loaded. Prints every run and the medians.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Parent of every process, from /proc.
std::map<int, int> parents() {
  std::map<int, int> result;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 4 >= line.size()) continue;
    result[std::stoi(name)] = std::atoi(line.c_str() + close + 4);
  }
  return result;
}

long pss_kib(int pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
  }
  return 0;
}

// PSS of every descendant of this benchmark (the host and its engine
// processes), in KiB.
long descendants_pss_kib() {
  const auto parent_of = parents();
  long total = 0;
  for (const auto& [pid, parent] : parent_of) {
    for (int up = parent; up > 1;) {
      if (up == ::getpid()) {
        total += pss_kib(pid);
        break;
      }
      const auto next = parent_of.find(up);
      up = next == parent_of.end() ? 0 : next->second;
    }
  }
  return total;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path data = fs::temp_directory_path() / ("vsi-startup-bench-" + std::to_string(::getpid()));
  std::vector<double> seconds, mebibytes;
  for (int run = 0; run < runs; ++run) {
    vsi::HostProcessOptions options;
    options.argv = {VSI_STARTUP_HOST};
    options.environment = {{"XDG_DATA_HOME", data.string()}, {"GSETTINGS_BACKEND", "memory"}};
    const auto start = Clock::now();
    double loaded = -1, pss = -1;
    options.on_line = [&](const std::string& line) -> std::optional<std::string> {
      if (line == "dom-content-loaded") loaded = std::chrono::duration<double>(Clock::now() - start).count();
      if (line != "paused") return std::nullopt;
      pss = static_cast<double>(descendants_pss_kib()) / 1024.0;
      return "\n";
    };
    const auto result = vsi::run_host_process(options);
    if (result.exit_code != 0 || loaded < 0 || pss < 0) {
      std::fprintf(stderr, "run %d failed (exit code %d):\n%s\n", run + 1, result.exit_code, result.errors.c_str());
      return 1;
    }
    std::printf("run %d: DOMContentLoaded after %.3f s, PSS %.1f MiB\n", run + 1, loaded, pss);
    seconds.push_back(loaded);
    mebibytes.push_back(pss);
  }
  fs::remove_all(data);
  std::printf("median of %d runs: DOMContentLoaded after %.3f s, PSS %.1f MiB\n", runs, median(seconds),
              median(mebibytes));
}
