#include "platform/posix/stop_cleanup.h"

#include <limits.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace vsi::posix {
namespace {

// A path to remove on a stop, in room kept before any signal comes: the
// handler may not allocate. The state says who owns the text.
struct Slot {
  enum : int { free, filling, armed, removing };
  std::atomic<int> state{free};
  char path[PATH_MAX + 64];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free atomics");

// A run makes two files at most (the backup's temporary file and the
// game's); the rest is room for overlapping runs.
Slot slots[6];

constexpr int stop_signals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int stop_signal_count = sizeof stop_signals / sizeof stop_signals[0];

std::mutex runs_mutex;
std::atomic<int> runs{0};
struct sigaction previous[stop_signal_count];
bool installed[stop_signal_count];

void remove_armed_files() {
  for (Slot& slot : slots) {
    int expected = Slot::armed;
    if (!slot.state.compare_exchange_strong(expected, Slot::removing)) continue;
    ::unlink(slot.path);
    slot.state.store(Slot::free);
  }
}

// Only async-signal-safe calls: unlink, sigaction, raise. With the default
// disposition back, the signal raised again ends the process as soon as
// the handler returns (the three are blocked while it runs).
void on_stop_signal(int signal) {
  const int saved_errno = errno;
  remove_armed_files();
  struct sigaction default_action{};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal, &default_action, nullptr);
  ::raise(signal);
  errno = saved_errno;
}

void disarm(Slot& slot) {
  for (;;) {
    int expected = Slot::armed;
    if (slot.state.compare_exchange_strong(expected, Slot::free) || expected == Slot::free) return;
    // A handler on another thread is removing it: it is done at once.
    ::sched_yield();
  }
}

}  // namespace

void begin_run_stop_cleanup() {
  std::lock_guard guard(runs_mutex);
  if (runs.fetch_add(1) != 0) return;
  struct sigaction action{};
  action.sa_handler = on_stop_signal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : stop_signals) sigaddset(&action.sa_mask, signal);
  for (int i = 0; i < stop_signal_count; ++i) {
    installed[i] = false;
    if (::sigaction(stop_signals[i], nullptr, &previous[i]) != 0) continue;
    if ((previous[i].sa_flags & SA_SIGINFO) != 0 || previous[i].sa_handler != SIG_DFL) continue;
    installed[i] = ::sigaction(stop_signals[i], &action, nullptr) == 0;
  }
}

// Every file is let go before the caller releases the game's lock: after
// that, the same names may be another run's.
void end_run_stop_cleanup() {
  std::lock_guard guard(runs_mutex);
  for (Slot& slot : slots) disarm(slot);
  if (runs.fetch_sub(1) != 1) return;
  for (int i = 0; i < stop_signal_count; ++i) {
    if (installed[i]) ::sigaction(stop_signals[i], &previous[i], nullptr);
    installed[i] = false;
  }
}

bool run_under_way() { return runs.load() > 0; }

void remove_on_stop(const std::string& path) {
  if (path.size() >= sizeof Slot::path) return;
  for (Slot& slot : slots) {
    int expected = Slot::free;
    if (!slot.state.compare_exchange_strong(expected, Slot::filling)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(Slot::armed);
    return;
  }
}

void keep_on_stop(const std::string& path) {
  for (Slot& slot : slots) {
    if (slot.state.load() == Slot::armed && path == slot.path) disarm(slot);
  }
}

}  // namespace vsi::posix
