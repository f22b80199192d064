// The POSIX file layer's own promises.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "game_fixture.h"
#include "platform/file_system.h"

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

TEST(PosixFileSystem, LinksResolveToTheFileItself) {
  test::TempFolder folder;
  write_file_bytes(folder.file("file"), Bytes{1});
  std::filesystem::create_directory(folder.path() / "dir");
  std::filesystem::create_symlink(folder.path() / "file", folder.path() / "dir" / "link");
  std::filesystem::create_symlink("dir/link", folder.path() / "chain");
  const std::string real = std::filesystem::canonical(folder.path() / "file").string();
  EXPECT_EQ(*fs().resolve_links(folder.file("chain")), real);
  EXPECT_EQ(*fs().resolve_links(folder.file("file")), real);
  std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "dangling");
  EXPECT_EQ(fs().resolve_links(folder.file("dangling")).error(), FileError::os(ENOENT));
}

// Only a plain file counts, links not followed; anything else is refused
// with the error that opening it as a plain file would give.
TEST(PosixFileSystem, PlainFileAtTellsFilesFromEverythingElse) {
  test::TempFolder folder;
  write_file_bytes(folder.file("file"), Bytes{1});
  std::filesystem::create_directory(folder.path() / "dir");
  std::filesystem::create_symlink(folder.path() / "file", folder.path() / "link");
  std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "dangling");
  ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
  EXPECT_EQ(*fs().plain_file_at(folder.file("file")), true);
  EXPECT_EQ(*fs().plain_file_at(folder.file("missing")), false);
  EXPECT_EQ(fs().plain_file_at(folder.file("dir")).error(), FileError::os(EISDIR));
  EXPECT_EQ(fs().plain_file_at(folder.file("link")).error(), FileError::os(ELOOP));
  EXPECT_EQ(fs().plain_file_at(folder.file("dangling")).error(), FileError::os(ELOOP));
  EXPECT_EQ(fs().plain_file_at(folder.file("fifo")).error(), FileError::os(EINVAL));
  EXPECT_EQ(fs().plain_file_at(folder.file("file/below")).error(), FileError::os(ENOTDIR));
}

// A new file replaces a link, never writes through it, and keeps no other
// name's content.
TEST(PosixFileSystem, CreateNewReplacesWhatStoodThere) {
  test::TempFolder folder;
  const Bytes target = test::pattern_bytes(100, 1);
  write_file_bytes(folder.file("target"), target);
  std::filesystem::create_symlink(folder.path() / "target", folder.path() / "link");
  std::filesystem::create_hard_link(folder.path() / "target", folder.path() / "hard");
  for (const char* name : {"link", "hard", "missing"}) {
    SCOPED_TRACE(name);
    auto made = fs().create_new(folder.file(name));
    ASSERT_TRUE(made);
    ScopedFile out(fs(), *made);
    ASSERT_TRUE(fs().write(out.get(), "new", 3));
    out.close();
    EXPECT_EQ(read_file_bytes(folder.file(name)), (Bytes{'n', 'e', 'w'}));
    EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / name));
  }
  EXPECT_EQ(read_file_bytes(folder.file("target")), target);
  std::filesystem::create_directory(folder.path() / "dir");
  EXPECT_FALSE(fs().create_new(folder.file("dir")));
}

TEST(PosixFileSystem, OwnerAndModeCopiedExactly) {
  test::TempFolder folder;
  for (mode_t mode : {0444, 0640, 0755, 0700, 02755}) {
    SCOPED_TRACE(mode);
    write_file_bytes(folder.file("model"), Bytes{1});
    ASSERT_EQ(::chmod(folder.file("model").c_str(), mode), 0);
    auto model = fs().open_read(folder.file("model"));
    auto made = fs().create_new(folder.file("copy"));
    ASSERT_TRUE(model && made);
    ScopedFile in(fs(), *model), out(fs(), *made);
    ASSERT_TRUE(fs().copy_owner_and_mode(in.get(), out.get()));
    ASSERT_TRUE(fs().write(out.get(), "x", 1));  // still writable through its handle
    struct stat info;
    ASSERT_EQ(::stat(folder.file("copy").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(info.st_uid, ::geteuid());
  }
}

TEST(PosixFileSystem, OpenReadRefusesAFolderAndRemoveTakesTheLinkItself) {
  test::TempFolder folder;
  std::filesystem::create_directory(folder.path() / "dir");
  EXPECT_EQ(fs().open_read(folder.file("dir")).error(), FileError::os(EISDIR));
  write_file_bytes(folder.file("file"), Bytes{1});
  std::filesystem::create_symlink(folder.path() / "file", folder.path() / "link");
  ASSERT_TRUE(fs().remove_file(folder.file("link")));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "file"));
  EXPECT_EQ(fs().remove_file(folder.file("link")).error(), FileError::os(ENOENT));
}

TEST(PosixFileSystem, PositionsDuplicatesAndKernelCopies) {
  test::TempFolder folder;
  const Bytes content = test::pattern_bytes(100, 3);
  write_file_bytes(folder.file("in"), content);
  auto in = fs().open_read(folder.file("in"));
  ASSERT_TRUE(in);
  ScopedFile input(fs(), *in);
  auto out = fs().create_new(folder.file("out"));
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

}  // namespace
}  // namespace vsi
