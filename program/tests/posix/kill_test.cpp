// Kills a real installation (a child process, a game of a few hundred MB on
// the real file system) with SIGKILL at moments spread over a first and a
// later run: whatever the moment, the game and its backup are whole, and the
// next run installs.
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
    return landed;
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

}  // namespace
}  // namespace vsi
