// Makes each file operation of an installation fail in turn and checks that
// the answer names the failure, that the game and its backup stay whole, and
// that the next run gives the bytes of a run without faults.
#include <gtest/gtest.h>

#include <algorithm>

#include "faulty_file_system.h"
#include "game_fixture.h"
#include "installer/install_mod.h"
#include "installer/install_texts.h"
#include "print_command_result.h"

namespace vsi {
namespace {

using test::Bytes;
using test::file_exists;
using test::read_file_bytes;
using test::write_file_bytes;

struct Scenario {
  const char* name;
  bool backup_taken;  // a run before this one took the backup and installed
};

class FaultInjection : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    original_ = test::sample_game();
    write_file_bytes(game_.executable, original_);
    ASSERT_TRUE(install_mod(game_.executable).success);
    installed_ = read_file_bytes(game_.executable);
  }

  // The folder as the scenario starts.
  void prepare() {
    std::filesystem::remove(std::filesystem::path(game_.temporary));
    if (GetParam().backup_taken) {
      write_file_bytes(game_.executable, installed_);
      write_file_bytes(game_.backup, original_);
    } else {
      write_file_bytes(game_.executable, original_);
      std::filesystem::remove(std::filesystem::path(game_.backup));
    }
  }

  test::FaultyFileSystem faulty() {
    test::FaultyFileSystem fs(platform_file_system());
    fs.real_flushes = false;  // hundreds of runs: the disk need not see them
    return fs;
  }

  test::GameFolder game_;
  Bytes original_;
  Bytes installed_;
};

TEST_P(FaultInjection, EveryOperationFailingInTurn) {
  prepare();
  auto clean = faulty();
  ASSERT_EQ(install_mod(clean, game_.executable).text, install_success_text);
  ASSERT_EQ(read_file_bytes(game_.executable), installed_);
  const std::vector<test::OperationRecord> log = clean.log();
  std::size_t first_after_backup = 0, temporary_created = 0;
  while (first_after_backup < log.size() &&
         !(log[first_after_backup].name == "open_read" && log[first_after_backup].path == game_.executable))
    ++first_after_backup;
  while (temporary_created < log.size() && log[temporary_created].name != "create_truncate") ++temporary_created;
  ASSERT_LT(temporary_created, log.size());

  for (std::size_t k = 1; k <= log.size(); ++k) {
    const test::OperationRecord& op = log[k - 1];
    SCOPED_TRACE("operation " + std::to_string(k) + ": " + op.name + " " + op.path);
    prepare();
    const Bytes executable_before = read_file_bytes(game_.executable);
    auto fs = faulty();
    fs.fail_at = k;
    const CommandResult result = install_mod(fs, game_.executable);

    // A backup taken by this run is flushed later, with the backup's text.
    const bool in_backup_step = (k - 1 < first_after_backup || (op.name == "flush" && op.path == game_.backup)) &&
                                op.name != "flush_folder_of";
    const std::string error = io_error_text(fs.injected);
    if (op.name == "flush_folder_of") {
      // Only makes the rename last sooner; the game is whole either way.
      EXPECT_TRUE(result.success);
      EXPECT_EQ(read_file_bytes(game_.executable), installed_);
    } else if (in_backup_step) {
      const auto prefix = GetParam().backup_taken ? backup_restore_failed_prefix : backup_create_failed_prefix;
      EXPECT_EQ(result, CommandResult::failure(std::string(prefix) + error));
      EXPECT_EQ(read_file_bytes(game_.executable), executable_before);
    } else {
      EXPECT_EQ(result, CommandResult::failure(error));
      EXPECT_EQ(read_file_bytes(game_.executable), original_);
    }
    if (file_exists(game_.backup)) {
      EXPECT_EQ(read_file_bytes(game_.backup), original_);
    } else {
      EXPECT_TRUE(!GetParam().backup_taken && op.name == "copy_file");
    }
    // Once taken, the backup is flushed however the run ends.
    const auto flushes_backup = [&](const test::OperationRecord& r) {
      return r.name == "flush" && r.path == game_.backup;
    };
    if (!GetParam().backup_taken && k > 2) {
      EXPECT_TRUE(std::any_of(fs.log().begin(), fs.log().end(), flushes_backup));
    }
    if (op.name == "rename_replace") {
      EXPECT_EQ(read_file_bytes(game_.temporary), installed_);  // complete, beside the game
    }
    if (k - 1 < temporary_created) {
      EXPECT_FALSE(file_exists(game_.temporary));
    }

    auto after = faulty();
    ASSERT_EQ(install_mod(after, game_.executable).text, install_success_text);
    EXPECT_EQ(read_file_bytes(game_.executable), installed_);
    EXPECT_EQ(read_file_bytes(game_.backup), original_);
    EXPECT_FALSE(file_exists(game_.temporary));
  }
}

// Short reads and writes and the lack of a kernel copy change no byte.
TEST_P(FaultInjection, TransfersInPiecesGiveTheSameBytes) {
  const struct {
    std::size_t most_per_transfer;
    bool kernel_copy;
  } cases[] = {{1000, true}, {0, false}, {777, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.most_per_transfer) + (c.kernel_copy ? " kernel copy" : " buffer copy"));
    prepare();
    auto fs = faulty();
    fs.most_per_transfer = c.most_per_transfer;
    fs.kernel_copy = c.kernel_copy;
    ASSERT_EQ(install_mod(fs, game_.executable).text, install_success_text);
    EXPECT_EQ(read_file_bytes(game_.executable), installed_);
  }
}

INSTANTIATE_TEST_SUITE_P(Installer, FaultInjection,
                         ::testing::Values(Scenario{"first_run", false}, Scenario{"later_run", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsi
