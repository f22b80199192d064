// Runs a program (a shell test host, or the installer itself) as a child
// process and collects what it prints, its exit code and whether its web
// engine processes ended with it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vsi {

struct HostProcessOptions {
  std::vector<std::string> argv;                                  // argv[0] is the program's path
  std::vector<std::pair<std::string, std::string>> environment;  // set in the child's environment
  std::vector<std::string> unset_environment;                    // removed from it
  int timeout_seconds = 60;                                       // then the child is killed
  // Called for each line of standard output; text it returns goes to the
  // child's standard input (answer "\n" to a pause()).
  std::function<std::optional<std::string>(const std::string& line)> on_line;
};

struct HostProcessRun {
  int exit_code = -1;       // 128 + signal when a signal ended it
  bool timed_out = false;
  std::vector<std::string> lines;  // standard output
  std::string errors;              // standard error
  int processes_left = 0;   // processes it started that still ran 5 s after it ended
};

// Makes the calling process the reaper of its orphaned descendants, so that
// processes_left can see the engine processes (Linux).
HostProcessRun run_host_process(const HostProcessOptions& options);

}  // namespace vsi
