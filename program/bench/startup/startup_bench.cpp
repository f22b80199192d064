// Start-up benchmark (run under Xvfb, not a test):
//   xvfb-run -a -s "-screen 0 1280x1024x24" <build>/program/bench/startup/vsi_startup_bench [rounds]
// Each round starts a bare web view window (bare_window.c, the web engine's
// own floor) and the installer's shell with its page, one after the other,
// the first of the two alternating, so that the load of a shared machine
// falls on both alike. For each: the time from starting the process to the
// page's first contentful paint and to its DOMContentLoaded, and the
// proportional set size (PSS) of the process with its web engine processes
// once the page has been shown for a second. Prints every round, the
// medians and the medians of the rounds' ratios (installer / bare window),
// and the memory of each kind of process, which shows where a difference
// lies.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host_process.h"

namespace {

namespace fs = std::filesystem;

struct Window {
  const char* name;
  const char* program;
};

constexpr Window bare_window{"bare window", VSI_STARTUP_BARE_WINDOW};
constexpr Window installer{"installer", VSI_STARTUP_HOST};

struct Sample {
  double paint_s = 0;
  double loaded_s = 0;
  double pss_mib = 0;
  // By the process's command name: PSS, and the anonymous memory (heap,
  // decoded pictures, painted layers) that does not depend on what other
  // processes of the machine share with it.
  std::map<std::string, std::pair<double, double>> mib_by_process;
};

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

std::string command_name(int pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// PSS and anonymous memory of a process, in KiB.
std::pair<long, long> memory_kib(int pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::pair<long, long> kib;
  for (std::string line; std::getline(rollup, line);) {
    if (line.rfind("Pss:", 0) == 0) kib.first = std::atol(line.c_str() + 4);
    if (line.rfind("Anonymous:", 0) == 0) kib.second = std::atol(line.c_str() + 10);
  }
  return kib;
}

// PSS and anonymous memory of every descendant of this benchmark (the
// window's process and its engine processes), in KiB, by command name.
std::map<std::string, std::pair<long, long>> descendants_memory_kib() {
  const auto parent_of = parents();
  std::map<std::string, std::pair<long, long>> total;
  for (const auto& [pid, parent] : parent_of) {
    for (int up = parent; up > 1;) {
      if (up == ::getpid()) {
        const auto [pss, anonymous] = memory_kib(pid);
        total[command_name(pid)].first += pss;
        total[command_name(pid)].second += anonymous;
        break;
      }
      const auto next = parent_of.find(up);
      up = next == parent_of.end() ? 0 : next->second;
    }
  }
  return total;
}

double epoch_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// One start of a window, with a data folder of its own that later starts
// use again (as a player's later starts do).
std::optional<Sample> start_once(const Window& window, const fs::path& data) {
  vsi::HostProcessOptions options;
  options.argv = {window.program};
  options.environment = {{"XDG_DATA_HOME", data.string()},
                         {"XDG_CACHE_HOME", (data / "cache").string()},
                         {"GSETTINGS_BACKEND", "memory"}};
  std::optional<nlohmann::json> timings;
  Sample sample;
  double pss = -1;
  options.on_line = [&](const std::string& line) -> std::optional<std::string> {
    if (line.rfind("timings ", 0) == 0) timings = nlohmann::json::parse(line.substr(8), nullptr, false);
    if (line != "paused") return std::nullopt;
    pss = 0;
    for (const auto& [name, kib] : descendants_memory_kib()) {
      sample.mib_by_process[name] = {static_cast<double>(kib.first) / 1024.0, static_cast<double>(kib.second) / 1024.0};
      pss += static_cast<double>(kib.first) / 1024.0;
    }
    return "\n";
  };
  const double start = epoch_ms();
  const auto result = vsi::run_host_process(options);
  if (result.exit_code != 0 || !timings || !timings->is_object() || pss < 0) {
    std::fprintf(stderr, "%s failed (exit code %d):\n%s\n", window.name, result.exit_code, result.errors.c_str());
    return std::nullopt;
  }
  sample.paint_s = (timings->value("paint", 0.0) - start) / 1000.0;
  sample.loaded_s = (timings->value("dom_content_loaded", 0.0) - start) / 1000.0;
  sample.pss_mib = pss;
  return sample;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string load_average() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

struct Column {
  std::vector<double> paint, loaded, pss;
  std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> by_process;
  void add(const Sample& s) {
    paint.push_back(s.paint_s);
    loaded.push_back(s.loaded_s);
    pss.push_back(s.pss_mib);
    for (const auto& [name, mib] : s.mib_by_process) {
      by_process[name].first.push_back(mib.first);
      by_process[name].second.push_back(mib.second);
    }
  }
};

void print_by_process(const char* name, const Column& column) {
  std::printf("%s, median by process (PSS / anonymous):", name);
  for (const auto& [process, mib] : column.by_process) {
    std::printf(" %s %.1f / %.1f MiB", process.c_str(), median(mib.first), median(mib.second));
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const fs::path data = fs::temp_directory_path() / ("vsi-startup-bench-" + std::to_string(::getpid()));
  std::printf("load average at the start: %s\n", load_average().c_str());
  Column bare, program, ratio;
  // Round 0 makes the data folders and warms the file cache; it is not counted.
  for (int round = 0; round <= rounds; ++round) {
    const bool bare_first = round % 2 == 1;
    std::optional<Sample> b, p;
    if (bare_first) b = start_once(bare_window, data / "bare");
    p = start_once(installer, data / "installer");
    if (!bare_first) b = start_once(bare_window, data / "bare");
    if (!b || !p) {
      fs::remove_all(data);
      return 1;
    }
    if (round == 0) continue;
    bare.add(*b);
    program.add(*p);
    ratio.add(Sample{p->paint_s / b->paint_s, p->loaded_s / b->loaded_s, p->pss_mib / b->pss_mib, {}});
    std::printf("round %2d: bare window paint %.3f s, DOMContentLoaded %.3f s, PSS %.1f MiB;"
                " installer paint %.3f s, DOMContentLoaded %.3f s, PSS %.1f MiB\n",
                round, b->paint_s, b->loaded_s, b->pss_mib, p->paint_s, p->loaded_s, p->pss_mib);
    std::fflush(stdout);
  }
  fs::remove_all(data);
  std::printf("load average at the end: %s\n", load_average().c_str());
  std::printf("medians of %d rounds     first paint  DOMContentLoaded  PSS\n", rounds);
  std::printf("bare window               %7.3f s     %7.3f s     %7.1f MiB\n", median(bare.paint),
              median(bare.loaded), median(bare.pss));
  std::printf("installer                 %7.3f s     %7.3f s     %7.1f MiB\n", median(program.paint),
              median(program.loaded), median(program.pss));
  std::printf("installer / bare window   %7.2f x     %7.2f x     %7.2f x\n", median(ratio.paint),
              median(ratio.loaded), median(ratio.pss));
  print_by_process("bare window", bare);
  print_by_process("installer", program);
}
