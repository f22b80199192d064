// Makes each file operation of an installation fail in turn, and stops the
// run at each one as a kill would; checks that the game and its backup are
// only ever whole, that a failed run cleans up after itself, and that the
// next run gives the bytes of a run without faults.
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
using test::OperationRecord;
using test::read_file_bytes;
using test::write_file_bytes;

enum class Start { first_run, later_run, updated_game };

struct Scenario {
  const char* name;
  Start start;
};

// Bytes made once for every test: two versions of a game and each one
// installed in a folder of its own.
struct Games {
  Bytes original = test::sample_game(1);
  Bytes updated = test::sample_game(2);
  Bytes installed_original = installed(original);
  Bytes installed_updated = installed(updated);

  static Bytes installed(const Bytes& game) {
    test::GameFolder folder;
    write_file_bytes(folder.executable, game);
    EXPECT_EQ(install_mod(folder.executable).text, install_success_text);
    return read_file_bytes(folder.executable);
  }
};

const Games& games() {
  static const Games made;
  return made;
}

class FaultInjection : public ::testing::TestWithParam<Scenario> {
 protected:
  // The folder as the scenario starts.
  void prepare() {
    for (const std::string& path : {game_.temporary, game_.backup + ".tmp", game_.backup})
      std::filesystem::remove(std::filesystem::path(path));
    switch (GetParam().start) {
      case Start::first_run:
        write_file_bytes(game_.executable, games().original);
        break;
      case Start::later_run:
        write_file_bytes(game_.executable, games().installed_original);
        write_file_bytes(game_.backup, games().original);
        break;
      case Start::updated_game:
        write_file_bytes(game_.executable, games().updated);
        write_file_bytes(game_.backup, games().original);
        break;
    }
    executable_before_ = read_file_bytes(game_.executable);
    backup_before_ = read_file_bytes(game_.backup);
  }

  // A file beside the game as the run names it: beside the real file, in
  // the form the system gives for it.
  std::string named(const char* suffix) const {
    return platform_file_system().resolve_links(game_.executable).value() + suffix;
  }

  const Bytes& installed() const {
    return GetParam().start == Start::updated_game ? games().installed_updated : games().installed_original;
  }
  const Bytes& final_backup() const {
    return GetParam().start == Start::updated_game ? games().updated : games().original;
  }

  static test::FaultyFileSystem faulty() {
    test::FaultyFileSystem fs(platform_file_system());
    fs.real_flushes = false;  // hundreds of runs: the disk need not see them
    return fs;
  }

  std::vector<OperationRecord> clean_run_log() {
    prepare();
    auto clean = faulty();
    EXPECT_EQ(install_mod(clean, game_.executable).text, install_success_text);
    EXPECT_EQ(read_file_bytes(game_.executable), installed());
    return clean.log();
  }

  // Whatever stopped the run: the game is as it was or fully installed, and
  // a backup is a whole game as exported, the one there before or the game
  // as the run found it.
  void expect_only_whole_files() {
    const Bytes executable = read_file_bytes(game_.executable);
    EXPECT_TRUE(executable == executable_before_ || executable == installed());
    if (file_exists(game_.backup)) {
      const Bytes backup = read_file_bytes(game_.backup);
      EXPECT_TRUE(backup == backup_before_ || backup == final_backup());
    }
  }

  // A fresh run on whatever was left gives the installed game.
  void expect_next_run_installs() {
    auto after = faulty();
    ASSERT_EQ(install_mod(after, game_.executable).text, install_success_text);
    EXPECT_EQ(read_file_bytes(game_.executable), installed());
    EXPECT_EQ(read_file_bytes(game_.backup), final_backup());
    EXPECT_FALSE(file_exists(game_.temporary));
    EXPECT_FALSE(file_exists(game_.backup + ".tmp"));
  }

  test::GameFolder game_;
  Bytes executable_before_;
  Bytes backup_before_;
};

std::size_t first_index(const std::vector<OperationRecord>& log, const char* name, const std::string& path) {
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log[i].name == name && log[i].path == path) return i;
  return log.size();
}

// The backup and the game are written only through their temporary files,
// each flushed before it is renamed into place, the folder flushed after.
TEST_P(FaultInjection, BothFilesAreReplacedOnlyWholeAndFlushed) {
  const std::vector<OperationRecord> log = clean_run_log();
  const std::string temporary = named(".tmp"), backup_temporary = named(".backup.tmp");
  const std::string executable = named(""), backup = named(".backup");
  for (const OperationRecord& op : log) {
    if (op.name == "write" || op.name == "copy_range" || op.name == "create_new" ||
        op.name == "copy_owner_and_mode") {
      EXPECT_TRUE(op.path == temporary || op.path == backup_temporary) << op.name << " " << op.path;
    }
  }
  const struct {
    const std::string& temporary;
    const std::string& target;
    bool renamed;
  } replacements[] = {{backup_temporary, backup, GetParam().start != Start::later_run},
                      {temporary, executable, true}};
  for (const auto& r : replacements) {
    SCOPED_TRACE(r.target);
    const std::size_t rename = first_index(log, "rename_replace", r.target);
    ASSERT_EQ(rename < log.size(), r.renamed);
    if (!r.renamed) continue;
    EXPECT_LT(first_index(log, "flush", r.temporary), rename);
    ASSERT_LT(rename + 1, log.size());
    EXPECT_EQ(log[rename + 1].name, "flush_folder_of");
  }
}

TEST_P(FaultInjection, EveryOperationFailingInTurn) {
  const std::vector<OperationRecord> log = clean_run_log();
  const std::string executable = named(""), backup = named(".backup");
  const std::size_t backup_written = first_index(log, "create_new", backup + ".tmp");
  const std::size_t backup_in_place = first_index(log, "flush_folder_of", backup);
  const std::size_t backup_opened = first_index(log, "open_read", backup);
  const std::size_t temporary_created = first_index(log, "create_new", named(".tmp"));
  ASSERT_LT(temporary_created, log.size());

  for (std::size_t k = 1; k <= log.size(); ++k) {
    const OperationRecord& op = log[k - 1];
    SCOPED_TRACE("operation " + std::to_string(k) + ": " + op.name + " " + op.path);
    prepare();
    auto fs = faulty();
    fs.fail_at = k;
    const CommandResult result = install_mod(fs, game_.executable);

    const std::string error = io_error_text(fs.injected);
    const std::size_t i = k - 1;
    if (op.name == "flush_folder_of" && op.path == executable) {
      // Only makes the rename last sooner; the game is whole either way.
      EXPECT_TRUE(result.success);
      EXPECT_EQ(read_file_bytes(game_.executable), installed());
    } else if ((op.name == "plain_file_at" && op.path == backup) || (i >= backup_written && i <= backup_in_place)) {
      EXPECT_EQ(result, CommandResult::failure(std::string(backup_create_failed_prefix) + error));
    } else if (i >= backup_opened && i < temporary_created && op.path == backup) {
      // Reading the backup's package answers with the restore prefix; the
      // rebuild's own look at its headers does not.
      EXPECT_FALSE(result.success);
      EXPECT_TRUE(result.text == std::string(backup_restore_failed_prefix) + error || result.text == error)
          << result.text;
    } else {
      EXPECT_EQ(result, CommandResult::failure(error));
    }
    if (!result.success) {
      EXPECT_EQ(read_file_bytes(game_.executable), executable_before_);
      if (i < backup_written) {
        EXPECT_EQ(read_file_bytes(game_.backup), backup_before_);
      }
    }
    expect_only_whole_files();
    EXPECT_FALSE(file_exists(game_.temporary)) << "a failed run removes its temporary files";
    EXPECT_FALSE(file_exists(game_.backup + ".tmp"));
    expect_next_run_installs();
  }
}

// The process stops at operation k, nothing after it reaching the disk, as
// when the installer is killed or the window closed from the task manager.
TEST_P(FaultInjection, StoppedAtEveryOperation) {
  const std::vector<OperationRecord> log = clean_run_log();
  for (std::size_t k = 1; k <= log.size(); ++k) {
    SCOPED_TRACE("stopped at operation " + std::to_string(k) + ": " + log[k - 1].name + " " + log[k - 1].path);
    prepare();
    auto fs = faulty();
    fs.crash_at = k;
    (void)install_mod(fs, game_.executable);
    expect_only_whole_files();
    expect_next_run_installs();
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
    EXPECT_EQ(read_file_bytes(game_.executable), installed());
    EXPECT_EQ(read_file_bytes(game_.backup), final_backup());
  }
}

INSTANTIATE_TEST_SUITE_P(Installer, FaultInjection,
                         ::testing::Values(Scenario{"first_run", Start::first_run},
                                           Scenario{"later_run", Start::later_run},
                                           Scenario{"updated_game", Start::updated_game}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsi
