/*
 * Runs install_mod on real files in temporary game folders and compares both its CommandResult and
 * the bytes left on disk. Paths that name no file must fail with game_path_invalid_text and create
 * no backup or temporary file. A first run must store the original game as the backup and leave an
 * installed game that test::installation_difference finds correct, and a second run must reproduce
 * those bytes. A Windows executable with a package section and relative and long paths are also
 * checked.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "installed_game.h"
#include "installer/install_mod.h"
#include "installer/install_texts.h"
#include "print_command_result.h"

namespace vsi {
namespace {

using test::Bytes;
using test::file_exists;
using test::read_file_bytes;
using test::write_file_bytes;

// CommandResult is compared whole, so both the success flag and the text must match.
const CommandResult success = CommandResult::ok(std::string(install_success_text));

TEST(InstallMod, PathsThatDoNotExistTouchNothing) {
  test::GameFolder game;
  // Three paths: the empty one, the executable before it is written, and a real name followed by a
  // NUL byte.
  for (const std::string& path : {std::string(), game.executable, game.folder.file("x") + std::string(1, '\0')}) {
    EXPECT_EQ(install_mod(path), CommandResult::failure(std::string(game_path_invalid_text)));
  }
  EXPECT_FALSE(file_exists(game.backup));
  EXPECT_FALSE(file_exists(game.temporary));
  // A NUL cuts nothing short: the file before it is not the one named.
  write_file_bytes(game.executable, test::sample_game());
  EXPECT_EQ(install_mod(game.executable + std::string(1, '\0') + ".other"),
            CommandResult::failure(std::string(game_path_invalid_text)));
  EXPECT_FALSE(file_exists(game.backup));
}

TEST(InstallMod, FirstRunBacksUpAndSecondRunGivesTheSameBytes) {
  test::GameFolder game;
  const Bytes original = test::sample_game();
  write_file_bytes(game.executable, original);

  EXPECT_EQ(install_mod(game.executable), success);
  const Bytes first = read_file_bytes(game.executable);
  EXPECT_EQ(read_file_bytes(game.backup), original);
  EXPECT_FALSE(file_exists(game.temporary));
  EXPECT_EQ(test::installation_difference(original, first), "");

  // The rerun starts from the installed game. It must change no byte, and it must keep the
  // original in the backup rather than overwrite it with the installed game.
  EXPECT_EQ(install_mod(game.executable), success);
  EXPECT_EQ(read_file_bytes(game.executable), first);
  EXPECT_EQ(read_file_bytes(game.backup), original);
  EXPECT_FALSE(file_exists(game.temporary));
}

TEST(InstallMod, WindowsExecutableKeepsItsPckSectionTrue) {
  test::GameFolder game;
  test::FixtureSpec spec;
  spec.executable = test::pe_executable(2050);
  spec.windows_pck_section = true;
  spec.pack_flags = 2;
  spec.files = test::sample_files();
  const Bytes original = test::build_fixture(spec).bytes;
  write_file_bytes(game.executable, original);
  EXPECT_EQ(install_mod(game.executable), success);
  const Bytes installed = read_file_bytes(game.executable);
  EXPECT_EQ(test::installation_difference(original, installed), "");
  // The 4-byte little-endian field must hold the size of everything after the 2050-byte
  // executable. For example, a 2050 + N byte result must record N.
  EXPECT_EQ(test::le_field(installed, test::pe_pck_raw_size_position, 4), installed.size() - 2050);
}

// Paths go to the system as given: relative ones resolve against the
// current folder, and long ones work like any other.
TEST(InstallMod, RelativeAndLongPaths) {
  test::TempFolder folder;
  const std::filesystem::path deep =
      folder.path() / std::string(100, 'a') / std::string(100, 'b') / std::string(100, 'c');
  std::filesystem::create_directories(deep);
  const std::string long_path = (deep / "Vornelka Stiquade.exe").string();
  // More than 300 characters, which is past the classic 260-character Windows path limit.
  ASSERT_GT(long_path.size(), 300u);
  const Bytes original = test::sample_game();
  write_file_bytes(long_path, original);
  EXPECT_EQ(install_mod(long_path), success);
  EXPECT_EQ(test::installation_difference(original, read_file_bytes(long_path)), "");

  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(deep);
  write_file_bytes(long_path, original);
  // The backup is removed so that the relative call is again a first run and must write a fresh
  // backup.
  std::filesystem::remove(long_path + ".backup");
  const CommandResult relative = install_mod("Vornelka Stiquade.exe");
  // The working folder is restored right after the call and before any check, so later tests do
  // not run inside the deep folder.
  std::filesystem::current_path(previous);
  EXPECT_EQ(relative, success);
  EXPECT_EQ(read_file_bytes(long_path + ".backup"), original);
  EXPECT_EQ(test::installation_difference(original, read_file_bytes(long_path)), "");
}

}  // namespace
}  // namespace vsi
