/*
 * Runs a program as a child process with its standard streams on pipes. It gathers stdout lines
 * and stderr text, and writes the on_line callback's answers to the child's stdin. A timeout ends
 * the child with SIGKILL. Becoming a child subreaper makes the child's orphaned descendants this
 * process's children. After the child ends, the remaining WebKit processes are counted and awaited
 * for up to five seconds.
 */
#include "host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vsi {
namespace {

using Clock = std::chrono::steady_clock;

// The web engine's processes among the children of this process: those of
// an ended child, handed to this process as their reaper. Ended ones are
// reaped on the way.
int living_engine_processes() {
  // Reaps every ended child without blocking, so reaped ones leave /proc and zombies are not
  // counted.
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  int count = 0;
  const std::string self = std::to_string(::getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    // /proc/<pid>/stat reads "pid (name) state ppid ...". The name may hold spaces or parentheses,
    // so the last ')' ends it. The state then stands at close + 2 and the parent at close + 4.
    // Entries with no stat file are skipped.
    if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size()) continue;
    if (line.compare(open + 1, 6, "WebKit") != 0) continue;
    const char state = line[close + 2];
    const std::string rest = line.substr(close + 4);
    const std::string parent = rest.substr(0, rest.find(' '));
    if (parent == self && state != 'Z') ++count;
  }
  return count;
}

// Runs only in the forked child, so environment changes do not reach the test. The pipes are
// O_CLOEXEC, but the dup2 copies on 0, 1 and 2 stay open across exec. execv does not search PATH,
// so argv[0] must be a path. Exit code 127 means exec failed.
[[noreturn]] void exec_child(const HostProcessOptions& options, int out, int err, int in) {
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  // Unsetting comes first, so a name that is in both lists ends up set.
  for (const auto& name : options.unset_environment) ::unsetenv(name.c_str());
  for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv;
  for (const auto& arg : options.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// Splits complete lines off `pending`, and a partial tail waits for the next read. An answer from
// on_line goes to the child's stdin before the line is stored. Write errors are ignored, and
// SIGPIPE is ignored so a closed stdin cannot kill this process.
void take_lines(std::string& pending, HostProcessRun& run, const HostProcessOptions& options, int stdin_fd) {
  for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (options.on_line) {
      if (auto answer = options.on_line(line)) {
        [[maybe_unused]] auto written = ::write(stdin_fd, answer->data(), answer->size());
      }
    }
    run.lines.push_back(std::move(line));
  }
}

}  // namespace

HostProcessRun run_host_process(const HostProcessOptions& options) {
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  ::signal(SIGPIPE, SIG_IGN);
  int out[2], err[2], in[2];
  // If a pipe cannot be made, a default run is returned and no child is started.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) return {};

  HostProcessRun run;
  const pid_t child = ::fork();
  if (child == 0) exec_child(options, out[1], err[1], in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::close(in[0]);

  const auto deadline = Clock::now() + std::chrono::seconds(options.timeout_seconds);
  std::string pending;
  int status = 0;
  bool ended = false;
  // Reads until the child has ended; its engine processes may hold the
  // pipes open a little longer, so the end of the child, not of the pipes,
  // ends the loop.
  bool out_open = true, err_open = true;
  for (;;) {
    if (!ended && ::waitpid(child, &status, WNOHANG) == child) ended = true;
    if (!ended && Clock::now() >= deadline) {
      run.timed_out = true;
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ended = true;
    }
    // A negative descriptor makes poll skip that entry, so a pipe at end of file is no longer
    // polled.
    pollfd fds[2] = {{out_open ? out[0] : -1, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0}};
    // After the child has ended, the wait is longer so buffered output can drain. The loop stops
    // at the first quiet poll or once both pipes are closed.
    const int ready = ::poll(fds, 2, ended ? 200 : 50);
    if (ended && (ready <= 0 || (!out_open && !err_open))) break;
    char buffer[4096];
    if (fds[0].revents != 0) {
      const auto n = ::read(out[0], buffer, sizeof buffer);
      if (n > 0) {
        pending.append(buffer, static_cast<std::size_t>(n));
        take_lines(pending, run, options, in[1]);
      } else {
        out_open = false;
      }
    }
    if (fds[1].revents != 0) {
      const auto n = ::read(err[0], buffer, sizeof buffer);
      if (n > 0) {
        run.errors.append(buffer, static_cast<std::size_t>(n));
      } else {
        err_open = false;
      }
    }
  }
  // A last line without a newline is still kept.
  if (!pending.empty()) run.lines.push_back(pending);
  ::close(out[0]);
  ::close(err[0]);
  ::close(in[1]);
  // A child ended by a signal reports 128 plus the signal number, so the timeout's SIGKILL gives
  // 137.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  const auto grace_end = Clock::now() + std::chrono::seconds(5);
  // processes_left keeps the last count, 0 when every engine process ended within the five
  // seconds.
  while ((run.processes_left = living_engine_processes()) > 0 && Clock::now() < grace_end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return run;
}

}  // namespace vsi
