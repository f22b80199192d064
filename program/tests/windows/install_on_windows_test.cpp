// install_mod on the Win32 file layer, where Windows differs: folders,
// relative and long paths, and a game that is running.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "file_bytes.h"
#include "held_file.h"
#include "installed_game.h"
#include "installer/install_mod.h"
#include "installer/install_texts.h"
#include "package_fixture.h"
#include "payload/payload.h"
#include "platform/win32/wide_path.h"
#include "scratch_folder.h"

namespace vsi {
namespace {

using test::ScratchFolder;

// Turns a Win32 error code into the text the installer reports for it, so that the expected
// failures below compare equal to what install_mod returns for the same code.
std::string os_text(DWORD code) { return io_error_text(FileError::os(static_cast<std::int32_t>(code))); }

test::Bytes game_bytes() {
  test::FixtureSpec spec;
  spec.executable = test::pattern_bytes(3001, 7);
  spec.pack_flags = 2;
  spec.files = test::sample_files();
  if (!install_files().empty()) spec.files[0].path = "res://" + std::string(install_files()[0]);
  return test::build_fixture(spec).bytes;
}

// The scratch helpers take and give std::string, so the bytes are copied across; both directions
// go through the extended-length form, which lets the deep-path case use them too.
bool write_bytes(const std::string& path, const test::Bytes& bytes) {
  return test::write_whole_file(path, std::string(bytes.begin(), bytes.end()));
}

// A file that cannot be read gives empty bytes, and these then fail any comparison with a real
// game image.
test::Bytes read_bytes(const std::string& path) {
  std::string bytes;
  if (!test::read_whole_file(path, bytes)) return {};
  return test::Bytes(bytes.begin(), bytes.end());
}

// Goes through the extended form so paths past 260 units are checked as well; it answers true for
// a folder as well as for a file.
bool present(const std::string& path) { return GetFileAttributesW(test::extended(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs install_mod with the current directory set to `folder`.
CommandResult install_from(const std::string& folder, const std::string& path) {
  // 32768 units is the longest path the API returns, so the previous directory fits whole. The
  // current directory belongs to the whole process; it is set only around the single install_mod
  // call and restored straight after, whatever the result.
  std::vector<wchar_t> previous(32768);
  GetCurrentDirectoryW(static_cast<DWORD>(previous.size()), previous.data());
  SetCurrentDirectoryW(win32::utf8_to_utf16(folder).value().c_str());
  CommandResult result = install_mod(path);
  SetCurrentDirectoryW(previous.data());
  return result;
}

// Neither is a game that can be read: no backup is taken of either.
TEST(InstallOnWindows, FolderAsGameIsRefusedWithoutABackup) {
  ScratchFolder folder;
  const std::string game = folder / "Vornelka Stiquade.exe";
  ASSERT_TRUE(test::make_folder(game));
  // A folder at the game's path fails with access denied, and the run must stop there without
  // leaving either the backup or the temporary file.
  EXPECT_EQ(install_mod(game), CommandResult::failure(os_text(ERROR_ACCESS_DENIED)));
  EXPECT_FALSE(present(game + ".backup"));
  EXPECT_FALSE(present(game + ".tmp"));
}

TEST(InstallOnWindows, RunningGameHeldWithoutSharingIsRefusedAndStaysWhole) {
  ScratchFolder folder;
  const std::string game = folder / "Vornelka Stiquade.exe";
  const test::Bytes original = game_bytes();
  ASSERT_TRUE(write_bytes(game, original));
  // holding() must be true before the run starts, so the game is already open without sharing when
  // install_mod tries it; the run must then report the sharing violation and create neither file.
  test::HeldByAnotherProcess running(game);
  ASSERT_TRUE(running.holding());
  EXPECT_EQ(install_mod(game), CommandResult::failure(os_text(ERROR_SHARING_VIOLATION)));
  EXPECT_FALSE(present(game + ".backup"));
  EXPECT_FALSE(present(game + ".tmp"));
}

// Where something other than a plain file stands at the backup's name, the
// run stops before it reads anything.
TEST(InstallOnWindows, FolderAtTheBackupPathIsRefusedAtOnce) {
  ScratchFolder folder;
  const std::string game = folder / "Vornelka Stiquade.exe";
  const test::Bytes original = game_bytes();
  ASSERT_TRUE(write_bytes(game, original));
  // With a folder at the backup's name, the failure text is backup_create_failed_prefix followed
  // by the access-denied text, and the game's bytes must still equal the original.
  ASSERT_TRUE(test::make_folder(game + ".backup"));
  EXPECT_EQ(install_mod(game),
            CommandResult::failure(std::string(backup_create_failed_prefix) + os_text(ERROR_ACCESS_DENIED)));
  EXPECT_EQ(read_bytes(game), original);
  EXPECT_FALSE(present(game + ".tmp"));
}

// A second run rebuilds from the backup; a read-only game stays read-only.
TEST(InstallOnWindows, LaterRunAndAttributesKept) {
  ScratchFolder folder;
  const std::string game = folder / "Vornelka Stiquade.exe";
  const test::Bytes original = game_bytes();
  ASSERT_TRUE(write_bytes(game, original));
  // Hidden is set before the first run; the loop at the end requires it on both the rebuilt game
  // and the backup.
  ASSERT_TRUE(SetFileAttributesW(test::extended(game).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_EQ(install_mod(game), CommandResult::ok(std::string(install_success_text)));
  const test::Bytes first = read_bytes(game);
  // installation_difference gives an empty string when its second image is a correct install of
  // the first.
  EXPECT_EQ(test::installation_difference(original, first), "");
  // Bytes identical to the first run's result, with a backup still equal to the original, show
  // that a repeated install does not stack a second change onto the first.
  ASSERT_EQ(install_mod(game), CommandResult::ok(std::string(install_success_text)));
  EXPECT_EQ(read_bytes(game), first);
  EXPECT_EQ(read_bytes(game + ".backup"), original);
  for (const std::string& path : {game, game + ".backup"}) {
    EXPECT_NE(GetFileAttributesW(test::extended(path).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << path;
  }
  EXPECT_FALSE(present(game + ".tmp"));
  EXPECT_FALSE(present(game + ".backup.tmp"));
}

TEST(InstallOnWindows, GameNamedEveryWayInstalls) {
  struct Way {
    const char* what;
    std::string folder;  // below the scratch folder
    std::string name;    // as install_mod gets it, from the scratch folder as current directory
  };
  // 1 + 100 + 1 + 100 + 1 + 60 = 263 units below the scratch folder put the game past 260 units
  // wherever the temporary folder lies. Its name is empty, so this case passes the absolute path.
  const std::string deep = "\\" + std::string(100, 'd') + "\\" + std::string(100, 'e') + "\\" + std::string(60, 'f');
  const std::vector<Way> ways = {
      {"relative", "\\Game", "Game\\Vornelka Stiquade.exe"},
      {"relative with forward slashes", "\\Game", "./Game/Vornelka Stiquade.exe"},
      {"beyond 260 characters", deep, ""},
      {"Arabic folder name", "\\\xd9\x84\xd8\xb9\xd8\xa8\xd8\xa9", "\xd9\x84\xd8\xb9\xd8\xa8\xd8\xa9\\Vornelka Stiquade.exe"},
  };
  const test::Bytes original = game_bytes();
  for (const Way& way : ways) {
    ScratchFolder folder;
    std::string at = folder.path();
    // Creates one level per step, because make_folder creates a single folder. `from` starts at 1
    // to skip the leading backslash: for "\\Game", `to` becomes 5 (no further backslash) and `at`
    // gains "\\Game"; the deep folder takes three steps.
    for (std::size_t from = 1; from <= way.folder.size();) {
      std::size_t to = way.folder.find('\\', from);
      if (to == std::string::npos) to = way.folder.size();
      at += "\\" + way.folder.substr(from, to - from);
      ASSERT_TRUE(test::make_folder(at)) << way.what;
      from = to + 1;
    }
    const std::string game = at + "\\Vornelka Stiquade.exe";
    ASSERT_TRUE(write_bytes(game, original));
    // An empty name means the absolute game path is handed over, as for the deep folder.
    const std::string name = way.name.empty() ? game : way.name;

    // The scratch folder is made current, so relative names such as "Game\\..." and "./Game/..."
    // reach the game just written.
    EXPECT_EQ(install_from(folder.path(), name), CommandResult::ok(std::string(install_success_text))) << way.what;
    EXPECT_EQ(test::installation_difference(original, read_bytes(game)), "") << way.what;
    EXPECT_EQ(read_bytes(game + ".backup"), original) << way.what;
    EXPECT_FALSE(present(game + ".tmp")) << way.what;
  }
}

// Runs started at once on one game (a double launch) take turns: each
// answers success, and the game and its backup are whole.
TEST(InstallOnWindows, RunsAtOnceOnOneGameTakeTurns) {
  ScratchFolder folder;
  const std::string game = folder / "Vornelka Stiquade.exe";
  const test::Bytes original = game_bytes();
  ASSERT_TRUE(write_bytes(game, original));
  // Each thread writes only its own result slot, and every thread is joined before any result is
  // read. The four runs must all answer success and leave one correct install and an untouched
  // backup.
  std::vector<CommandResult> results(4);
  std::vector<std::thread> runs;
  for (CommandResult& result : results) runs.emplace_back([&] { result = install_mod(game); });
  for (std::thread& run : runs) run.join();
  for (const CommandResult& result : results) EXPECT_EQ(result, CommandResult::ok(std::string(install_success_text)));
  EXPECT_EQ(test::installation_difference(original, read_bytes(game)), "");
  EXPECT_EQ(read_bytes(game + ".backup"), original);
  EXPECT_FALSE(present(game + ".tmp"));
  EXPECT_FALSE(present(game + ".backup.tmp"));
}

}  // namespace
}  // namespace vsi
