// Stops real installations (child processes, a game of a few hundred MB on
// the real file system) at moments spread over a first and a later run:
// killed with SIGKILL, asked to stop with SIGTERM, SIGINT or SIGHUP, and
// raced by a second run on the same game. Whatever the moment, the game and
// its backup are whole, a success is only answered of an installed game, a
// stopped run leaves no temporary file, and the next run installs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "installer/install_mod.h"
#include "installer/install_texts.h"
#include "synthetic_game.h"
#include "temp_folder.h"

namespace vsi {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Whether the two files hold the same bytes, read a piece at a time.
bool same_bytes(const fs::path& a, const fs::path& b) {
  std::error_code error;
  if (!fs::is_regular_file(a, error) || !fs::is_regular_file(b, error) || fs::file_size(a) != fs::file_size(b))
    return false;
  std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
  std::vector<char> piece_a(1 << 20), piece_b(1 << 20);
  while (in_a && in_b) {
    in_a.read(piece_a.data(), static_cast<std::streamsize>(piece_a.size()));
    in_b.read(piece_b.data(), static_cast<std::streamsize>(piece_b.size()));
    if (in_a.gcount() != in_b.gcount() ||
        std::memcmp(piece_a.data(), piece_b.data(), static_cast<std::size_t>(in_a.gcount())) != 0)
      return false;
  }
  return true;
}

// Runs install_mod on `game` in a child process and kills it after `delay`;
// true when the kill came before the run had ended.
bool install_killed_after(const std::string& game, std::chrono::microseconds delay) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(install_mod(game).success ? 0 : 1);
  if (child < 0) return false;
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// How a child run ended: its exit code (run_verified, run_failed or
// run_not_installed) or the signal that ended it.
constexpr int run_verified = 0;       // success, and the game was the installed one
constexpr int run_failed = 1;
constexpr int run_not_installed = 3;  // success answered of a game not installed
struct Ending {
  int exit_code = -1;
  int signal = 0;
};

Ending wait_for(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return {};
  if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
  return {WEXITSTATUS(status), 0};
}

void sleep_until(Clock::time_point start, Clock::duration after) { std::this_thread::sleep_until(start + after); }

class KillTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::TempFolder;
    const bench::SyntheticGameSize size{8'000'000, 192'000'000, 3000};
    ASSERT_TRUE(bench::write_synthetic_game(original().string(), size));
    // The installed bytes, and how long a first and a later run take.
    fs::copy_file(original(), installed());
    auto start = Clock::now();
    ASSERT_EQ(install_mod(installed().string()).text, install_success_text);
    first_run_ = Clock::now() - start;
    start = Clock::now();
    ASSERT_EQ(install_mod(installed().string()).text, install_success_text);
    later_run_ = Clock::now() - start;
    fs::remove(installed().string() + ".backup");
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static fs::path original() { return folder_->path() / "original.exe"; }
  static fs::path installed() { return folder_->path() / "installed.exe"; }
  fs::path game() const { return folder_->path() / "game" / "game.exe"; }
  fs::path beside(const char* suffix) const { return game().string() + suffix; }

  void start_with(const fs::path& executable, bool backup) {
    fs::remove_all(game().parent_path());
    fs::create_directory(game().parent_path());
    fs::copy_file(executable, game());
    if (backup) fs::copy_file(original(), beside(".backup"));
  }

  // Kills runs at spread moments of `run`; checks each time that the game
  // is the one before the run or the installed one and a backup the game
  // as exported, and that a rerun installs. Gives how many kills came
  // before their run had ended.
  int kill_at_moments(const fs::path& executable, bool backup, Clock::duration run) {
    int landed = 0;
    for (double moment : {0.03, 0.2, 0.4, 0.6, 0.8, 0.95}) {
      SCOPED_TRACE("killed at " + std::to_string(moment) + " of the run");
      start_with(executable, backup);
      landed += install_killed_after(
          game().string(), std::chrono::duration_cast<std::chrono::microseconds>(run * moment));
      expect_whole_files_then_rerun_installs(executable);
    }
    return landed;
  }

  // Starts install_mod on the game in a child process with the stop signals
  // at their defaults, as for a program started from a desktop. A child
  // answered success checks at once that the game is then the installed
  // one (run_verified or run_not_installed).
  pid_t start_install() const {
    const pid_t child = ::fork();
    if (child != 0) return child;
    for (int stop : {SIGTERM, SIGINT, SIGHUP}) ::signal(stop, SIG_DFL);
    if (!install_mod(game().string()).success) ::_exit(run_failed);
    ::_exit(same_bytes(game(), installed()) ? run_verified : run_not_installed);
  }

  // After a run however it ended: only whole files, no backup of anything
  // but the game as exported; then a rerun installs and leaves nothing
  // beside the game.
  void expect_whole_files_then_rerun_installs(const fs::path& executable) {
    EXPECT_TRUE(same_bytes(game(), executable) || same_bytes(game(), installed()));
    if (fs::exists(fs::symlink_status(beside(".backup")))) {
      EXPECT_TRUE(same_bytes(beside(".backup"), original()));
    }
    EXPECT_EQ(install_mod(game().string()).text, install_success_text);
    EXPECT_TRUE(same_bytes(game(), installed()));
    EXPECT_TRUE(same_bytes(beside(".backup"), original()));
    EXPECT_FALSE(fs::exists(beside(".tmp")));
    EXPECT_FALSE(fs::exists(beside(".backup.tmp")));
  }

  static test::TempFolder* folder_;
  static Clock::duration first_run_;
  static Clock::duration later_run_;
};

test::TempFolder* KillTest::folder_ = nullptr;
Clock::duration KillTest::first_run_;
Clock::duration KillTest::later_run_;

TEST_F(KillTest, FirstRunKilledAtAnyMoment) {
  EXPECT_GT(kill_at_moments(original(), false, first_run_), 2) << "the kills came too late to test anything";
}

TEST_F(KillTest, LaterRunKilledAtAnyMoment) {
  EXPECT_GT(kill_at_moments(installed(), true, later_run_), 2) << "the kills came too late to test anything";
}

// A run asked to stop removes the temporary files it made, then ends by
// the signal.
TEST_F(KillTest, StoppedRunLeavesNoTemporaryFile) {
  const struct {
    const char* name;
    int signal;
    bool later_run;
    double moment;  // of the run's time
  } cases[] = {
      {"SIGTERM while a first run writes the backup", SIGTERM, false, 0.1},
      {"SIGTERM while a first run rebuilds", SIGTERM, false, 0.6},
      {"SIGINT while a later run rebuilds", SIGINT, true, 0.5},
      {"SIGHUP near the end of a later run", SIGHUP, true, 0.9},
  };
  int landed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path& executable = c.later_run ? installed() : original();
    start_with(executable, c.later_run);
    const auto start = Clock::now();
    const pid_t child = start_install();
    ASSERT_GT(child, 0);
    sleep_until(start, std::chrono::duration_cast<Clock::duration>((c.later_run ? later_run_ : first_run_) * c.moment));
    ::kill(child, c.signal);
    const Ending ending = wait_for(child);
    if (ending.signal != 0) {
      EXPECT_EQ(ending.signal, c.signal);
      ++landed;
    } else {
      EXPECT_EQ(ending.exit_code, run_verified);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(beside(".tmp"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(beside(".backup.tmp"))));
    expect_whole_files_then_rerun_installs(executable);
  }
  EXPECT_GT(landed, 2) << "the signals came too late to test anything";
}

// Two runs on one game, as from a double launch: the second starts with
// the first or at a moment of its writing and flushing, and is killed at
// some moment of its own. Each waits for the other, so both answer success
// of an installed game, and nothing is ever left half written.
TEST_F(KillTest, SecondRunOnTheSameGame) {
  const struct {
    const char* name;
    bool later_run;
    double second_starts;  // of the first's run time
    double second_killed;  // the same, counted from the first's start; 0: never
  } cases[] = {
      {"started together, first run", false, 0, 0},
      {"started together, later run", true, 0, 0},
      {"while the first writes the backup", false, 0.1, 0},
      {"while the first rebuilds", false, 0.6, 0},
      {"while the first flushes", false, 0.93, 0},
      {"while a later run rebuilds", true, 0.5, 0},
      {"killed while it waits", false, 0.3, 0.7},
      {"killed while it runs after a later run", true, 0.2, 1.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path& executable = c.later_run ? installed() : original();
    const Clock::duration run = c.later_run ? later_run_ : first_run_;
    start_with(executable, c.later_run);
    const auto start = Clock::now();
    const pid_t first = start_install();
    ASSERT_GT(first, 0);
    sleep_until(start, std::chrono::duration_cast<Clock::duration>(run * c.second_starts));
    const pid_t second = start_install();
    ASSERT_GT(second, 0);
    if (c.second_killed > 0) {
      sleep_until(start, std::chrono::duration_cast<Clock::duration>(run * c.second_killed));
      ::kill(second, SIGKILL);
    }
    const Ending first_ending = wait_for(first), second_ending = wait_for(second);
    EXPECT_EQ(first_ending.exit_code, run_verified);
    if (c.second_killed > 0) {
      EXPECT_TRUE(second_ending.signal == SIGKILL || second_ending.exit_code == run_verified);
    } else {
      EXPECT_EQ(second_ending.exit_code, run_verified);
    }
    expect_whole_files_then_rerun_installs(executable);
  }
}

}  // namespace
}  // namespace vsi
