// The POSIX file layer's own promises, and install_mod where they show.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "game_fixture.h"
#include "installer/install_mod.h"
#include "installer/install_texts.h"
#include "print_command_result.h"

namespace vsi {
namespace {

using test::Bytes;
using test::read_file_bytes;
using test::write_file_bytes;

FileSystem& fs() { return platform_file_system(); }

TEST(PosixFileSystem, ErrorTextsAreTheSystemMessages) {
  EXPECT_EQ(io_error_text(FileError::os(ENOENT)), "No such file or directory (os error 2)");
  EXPECT_EQ(io_error_text(FileError::os(EISDIR)), "Is a directory (os error 21)");
}

TEST(PosixFileSystem, ExistenceFollowsLinks) {
  test::TempFolder folder;
  write_file_bytes(folder.file("file"), Bytes{1});
  std::filesystem::create_directory(folder.path() / "dir");
  std::filesystem::create_symlink(folder.path() / "file", folder.path() / "link");
  std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "dangling");
  EXPECT_TRUE(fs().exists(folder.file("file")));
  EXPECT_TRUE(fs().exists(folder.file("dir")));
  EXPECT_TRUE(fs().exists(folder.file("link")));
  EXPECT_FALSE(fs().exists(folder.file("dangling")));
  EXPECT_FALSE(fs().exists(folder.file("missing")));
  EXPECT_FALSE(fs().exists(folder.file("missing/file")));
  EXPECT_FALSE(fs().exists(""));
  EXPECT_FALSE(fs().exists(folder.file("file") + std::string(1, '\0')));
}

TEST(PosixFileSystem, CopyCreatesOrReplacesAndLeavesNoHalfCreatedFile) {
  test::TempFolder folder;
  const Bytes content = test::pattern_bytes(300000, 1);
  write_file_bytes(folder.file("a"), content);
  ASSERT_TRUE(fs().copy_file(folder.file("a"), folder.file("b")));
  EXPECT_EQ(read_file_bytes(folder.file("b")), content);
  write_file_bytes(folder.file("c"), test::pattern_bytes(900000, 2));
  ASSERT_TRUE(fs().copy_file(folder.file("a"), folder.file("c")));
  EXPECT_EQ(read_file_bytes(folder.file("c")), content);

  std::filesystem::create_directory(folder.path() / "dir");
  auto refused = fs().copy_file(folder.file("dir"), folder.file("d"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), FileError::os(EISDIR));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "d"));
  auto missing = fs().copy_file(folder.file("none"), folder.file("e"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), FileError::os(ENOENT));
}

TEST(PosixFileSystem, PositionsDuplicatesAndKernelCopies) {
  test::TempFolder folder;
  const Bytes content = test::pattern_bytes(100, 3);
  write_file_bytes(folder.file("in"), content);
  write_file_bytes(folder.file("out"), test::pattern_bytes(50, 4));
  auto in = fs().open_read(folder.file("in"));
  ASSERT_TRUE(in);
  ScopedFile input(fs(), *in);
  auto out = fs().create_truncate(folder.file("out"));
  ASSERT_TRUE(out);
  ScopedFile output(fs(), *out);
  EXPECT_EQ(*fs().file_length(output.get()), 0u);

  auto before = fs().seek(input.get(), -1, SeekFrom::begin);
  ASSERT_FALSE(before);
  EXPECT_EQ(before.error(), FileError::os(EINVAL));
  EXPECT_EQ(*fs().seek(input.get(), 500, SeekFrom::begin), 500u);  // past the end is accepted
  std::uint8_t byte = 0;
  EXPECT_EQ(*fs().read(input.get(), &byte, 1), 0u);

  EXPECT_EQ(*fs().seek(input.get(), 10, SeekFrom::begin), 10u);
  auto duplicate = fs().duplicate(input.get());
  ASSERT_TRUE(duplicate);
  ScopedFile shared(fs(), *duplicate);
  EXPECT_EQ(*fs().copy_range(shared.get(), output.get(), 30), 30u);
  EXPECT_EQ(*fs().seek(input.get(), 0, SeekFrom::current), 40u);  // the position is shared
  EXPECT_EQ(*fs().seek(output.get(), 0, SeekFrom::current), 30u);
  EXPECT_EQ(*fs().seek(input.get(), 0, SeekFrom::end), 100u);
  EXPECT_EQ(*fs().copy_range(input.get(), output.get(), 30), 0u);  // at the end
  output.close();
  EXPECT_EQ(read_file_bytes(folder.file("out")), Bytes(content.begin() + 10, content.begin() + 40));
}

TEST(PosixFileSystem, RenameReplaces) {
  test::TempFolder folder;
  write_file_bytes(folder.file("new"), Bytes{1, 2});
  write_file_bytes(folder.file("old"), Bytes{3});
  ASSERT_TRUE(fs().rename_replace(folder.file("new"), folder.file("old")));
  EXPECT_EQ(read_file_bytes(folder.file("old")), (Bytes{1, 2}));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "new"));
  EXPECT_FALSE(fs().rename_replace(folder.file("new"), folder.file("old")));
  EXPECT_TRUE(fs().flush_folder_of(folder.file("old")));
}

TEST(PosixInstall, DirectoryPathFailsAtTheBackupAndLeavesNone) {
  test::GameFolder game;
  std::filesystem::create_directory(game.executable);
  EXPECT_EQ(install_mod(game.executable),
            CommandResult::failure(std::string(backup_create_failed_prefix) + "Is a directory (os error 21)"));
  EXPECT_FALSE(std::filesystem::exists(game.backup));
}

TEST(PosixInstall, FolderAtTheBackupPathLeavesTheGameWhole) {
  test::GameFolder game;
  const Bytes original = test::sample_game();
  write_file_bytes(game.executable, original);
  std::filesystem::create_directory(game.backup);
  EXPECT_EQ(install_mod(game.executable),
            CommandResult::failure(std::string(backup_restore_failed_prefix) + "Is a directory (os error 21)"));
  EXPECT_EQ(read_file_bytes(game.executable), original);
}

TEST(PosixInstall, RefusedRestoreTouchesNothingElse) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
  test::GameFolder game;
  const Bytes original = test::sample_game();
  write_file_bytes(game.executable, original);
  write_file_bytes(game.backup, original);
  std::filesystem::permissions(game.executable, std::filesystem::perms::owner_read);
  EXPECT_EQ(install_mod(game.executable),
            CommandResult::failure(std::string(backup_restore_failed_prefix) + "Permission denied (os error 13)"));
  EXPECT_FALSE(std::filesystem::exists(game.temporary));
}

TEST(PosixInstall, TheRebuiltGameStaysExecutable) {
  test::GameFolder game;
  write_file_bytes(game.executable, test::sample_game());
  ::chmod(game.executable.c_str(), 0755);
  ASSERT_EQ(install_mod(game.executable).text, install_success_text);
  struct stat info;
  ASSERT_EQ(::stat(game.executable.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);
}

}  // namespace
}  // namespace vsi
