// The Win32 file layer against the real system calls (run under wine here).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/win32/wide_path.h"
#include "held_file.h"
#include "scratch_folder.h"

namespace vsi {
namespace {

using test::HeldByAnotherProcess;
using test::ScratchFolder;

// Every test uses the process's real platform file system, so files made here are real files in
// the scratch folder.
FileSystem& fs() { return platform_file_system(); }

std::string os_text(DWORD code) { return io_error_text(FileError::os(static_cast<std::int32_t>(code))); }

// Reads from the handle's current position until a read gives zero bytes or fails; on a failure it
// returns what was read so far, so a short result shows up in the comparison.
std::string read_all(FileHandle file) {
  std::string bytes;
  char buffer[1000];
  for (;;) {
    auto got = fs().read(file, buffer, sizeof buffer);
    if (!got || *got == 0) return bytes;
    bytes.append(buffer, *got);
  }
}

// A name that makes `folder\name` exactly `units` UTF-16 units long.
std::string name_to_reach(const std::string& folder, std::size_t units) {
  // The +1 counts the backslash that operator/ puts between folder and name; `units` must be
  // larger than `used`.
  const std::size_t used = win32::utf8_to_utf16(folder).value().size() + 1;
  return std::string(units - used, 'n');
}

TEST(Win32FileSystem, DirectoryExistsButIsNoPlainFile) {
  ScratchFolder folder;
  const std::string directory = folder / "game.exe";
  ASSERT_TRUE(test::make_folder(directory));
  EXPECT_TRUE(fs().exists(directory));
  // A folder exists, yet plain_file_at and open_read refuse it with access denied, the same code
  // the installer tests expect for a folder at the game's path.
  EXPECT_EQ(fs().plain_file_at(directory).error(), FileError::os(ERROR_ACCESS_DENIED));
  EXPECT_EQ(fs().open_read(directory).error(), FileError::os(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(test::write_whole_file(folder / "file", "x"));
  EXPECT_EQ(fs().plain_file_at(folder / "file").value(), true);
  // A missing path, even one below a missing folder, is no error for plain_file_at: it answers
  // false, which keeps "nothing there" apart from a failure.
  EXPECT_EQ(fs().plain_file_at(folder / "missing").value(), false);
  EXPECT_EQ(fs().plain_file_at(folder / "missing\\below").value(), false);
}

// A path to a file itself stays as it is; a link is resolved to the file
// it points to, in the extended-length form that every operation takes.
TEST(Win32FileSystem, LinksResolveToTheFileItself) {
  ScratchFolder folder;
  ASSERT_TRUE(test::make_folder(folder / "Game"));
  ASSERT_TRUE(test::write_whole_file(folder / "Game\\game.exe", "bytes"));
  // A path that already names a file comes back exactly as given, not in extended form.
  EXPECT_EQ(fs().resolve_links(folder / "Game\\game.exe").value(), folder / "Game\\game.exe");
  EXPECT_EQ(fs().resolve_links(folder / "missing.exe").error(), FileError::os(ERROR_FILE_NOT_FOUND));
  const std::wstring link = test::extended(folder / "link.exe");
  // Creating a symbolic link can be refused for lack of privilege, so the test is skipped rather
  // than failed; the link's target is relative to the link's own folder.
  if (!CreateSymbolicLinkW(link.c_str(), L"Game\\game.exe", 0) || !fs().exists(folder / "link.exe"))
    GTEST_SKIP() << "no working symbolic links here";
  auto resolved = fs().resolve_links(folder / "link.exe");
  ASSERT_TRUE(resolved.ok()) << io_error_text(resolved.error());
  // The result starts with "\\?\" and ends in the 13 characters "Game\\game.exe", and it must open
  // as given.
  EXPECT_EQ(resolved->rfind("\\\\?\\", 0), 0u) << *resolved;
  EXPECT_EQ(resolved->substr(resolved->size() - 13), "Game\\game.exe");
  auto opened = fs().open_read(*resolved);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(read_all(*opened), "bytes");
  fs().close(*opened);
}

TEST(Win32FileSystem, MissingThingsDoNotExist) {
  ScratchFolder folder;
  for (const std::string& path : {std::string(), folder / "missing.exe", folder / "missing\\game.exe",
                                  folder / "a*.exe", std::string("C:\\a\0b", 6), std::string("\xff\xfe")}) {
    // The empty path, a missing file or folder, a wildcard name, an embedded NUL and bytes that
    // are not UTF-8 all answer false rather than failing.
    EXPECT_FALSE(fs().exists(path)) << path;
  }
}

TEST(Win32FileSystem, CreateNewReplacesWhatStoodThere) {
  ScratchFolder folder;
  const std::string path = folder / "game.exe.tmp";
  ASSERT_TRUE(test::write_whole_file(path, std::string(100, 'x')));
  // The leftover file is made read-only, yet create_new must still replace it, starting at length
  // 0.
  SetFileAttributesW(test::extended(path).c_str(), FILE_ATTRIBUTE_READONLY);
  auto created = fs().create_new(path);
  ASSERT_TRUE(created.ok()) << io_error_text(created.error());
  ScopedFile file(fs(), *created);
  EXPECT_EQ(fs().file_length(file.get()).value(), 0u);
  ASSERT_EQ(fs().write(file.get(), "abc", 3).value(), 3u);
  ASSERT_TRUE(fs().flush(file.get()).ok());
  // The length goes from 0 to 3 only once the write is flushed; the handle is closed before the
  // file is read back.
  EXPECT_EQ(fs().file_length(file.get()).value(), 3u);
  file.close();
  std::string bytes;
  ASSERT_TRUE(test::read_whole_file(path, bytes));
  EXPECT_EQ(bytes, "abc");

  auto in_missing_folder = fs().create_new(folder / "missing\\game.exe.tmp");
  ASSERT_FALSE(in_missing_folder.ok());
  // A missing folder is reported as path not found, not as file not found.
  EXPECT_EQ(in_missing_folder.error(), FileError::os(ERROR_PATH_NOT_FOUND));
}

// The game's attributes go to its replacement, which can still be written
// through its handle, flushed, and removed after a failed run.
TEST(Win32FileSystem, AttributesCopiedAndReadOnlyFilesRemoved) {
  ScratchFolder folder;
  ASSERT_TRUE(test::write_whole_file(folder / "game.exe", "game"));
  const std::wstring game = test::extended(folder / "game.exe");
  ASSERT_TRUE(SetFileAttributesW(game.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  auto model = fs().open_read(folder / "game.exe");
  auto made = fs().create_new(folder / "game.exe.tmp");
  ASSERT_TRUE(model.ok() && made.ok());
  ScopedFile in(fs(), *model), out(fs(), *made);
  // copy_owner_and_mode carries the read-only and hidden attributes over to the new file, yet the
  // write through the handle that is already open must still succeed; the attributes are checked
  // only after closing.
  ASSERT_TRUE(fs().copy_owner_and_mode(in.get(), out.get()).ok());
  EXPECT_EQ(fs().write(out.get(), "new", 3).value(), 3u);
  EXPECT_TRUE(fs().flush(out.get()).ok());
  out.close();
  const DWORD attributes = GetFileAttributesW(test::extended(folder / "game.exe.tmp").c_str());
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN});
  // remove_file deletes the file although it is read-only; a second removal reports file not
  // found.
  EXPECT_TRUE(fs().remove_file(folder / "game.exe.tmp").ok());
  EXPECT_FALSE(fs().exists(folder / "game.exe.tmp"));
  EXPECT_EQ(fs().remove_file(folder / "game.exe.tmp").error(), FileError::os(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(fs().flush_folder_of(folder / "game.exe").ok());
}

TEST(Win32FileSystem, FlushWorksOnAFileOpenForReadingOnly) {
  // FlushFileBuffers itself refuses a handle without write access.
  ScratchFolder folder;
  ASSERT_TRUE(test::write_whole_file(folder / "game.exe.backup", "bytes"));
  // The handle has read access only, yet flush must succeed and must not move the position, since
  // read_all still finds all of the bytes.
  auto opened = fs().open_read(folder / "game.exe.backup");
  ASSERT_TRUE(opened.ok());
  ScopedFile file(fs(), *opened);
  auto flushed = fs().flush(file.get());
  EXPECT_TRUE(flushed.ok()) << io_error_text(flushed.error());
  EXPECT_EQ(read_all(file.get()), "bytes");
}

TEST(Win32FileSystem, SeekReadAndDuplicateShareOnePosition) {
  ScratchFolder folder;
  const std::string path = folder / "game.exe";
  ASSERT_TRUE(test::write_whole_file(path, "0123456789"));
  auto opened = fs().open_read(path);
  ASSERT_TRUE(opened.ok());
  ScopedFile file(fs(), *opened);
  EXPECT_EQ(fs().file_length(file.get()).value(), 10u);

  // 10 bytes, 4 back from the end, gives position 6.
  EXPECT_EQ(fs().seek(file.get(), -4, SeekFrom::end).value(), 6u);
  // The duplicate shares the original's position: two bytes read through it move both handles from
  // 6 to 8.
  auto copy = fs().duplicate(file.get());
  ASSERT_TRUE(copy.ok());
  ScopedFile duplicate(fs(), *copy);
  char two[2];
  ASSERT_EQ(fs().read(duplicate.get(), two, 2).value(), 2u);
  EXPECT_EQ(std::string(two, 2), "67");
  EXPECT_EQ(fs().seek(file.get(), 0, SeekFrom::current).value(), 8u) << "the duplicate moved the original";

  // -11 from the end of 10 bytes is -1, before the start; INT64_MIN from the beginning is negative
  // too, and both report ERROR_NEGATIVE_SEEK.
  auto before_start = fs().seek(file.get(), -11, SeekFrom::end);
  ASSERT_FALSE(before_start.ok());
  EXPECT_EQ(before_start.error(), FileError::os(ERROR_NEGATIVE_SEEK));
  auto negative = fs().seek(file.get(), INT64_MIN, SeekFrom::begin);
  ASSERT_FALSE(negative.ok());
  EXPECT_EQ(negative.error(), FileError::os(ERROR_NEGATIVE_SEEK));

  // Seeking past the end is allowed, and a read there gives 0 bytes.
  EXPECT_EQ(fs().seek(file.get(), 1000, SeekFrom::begin).value(), 1000u);
  EXPECT_EQ(fs().read(file.get(), two, 2).value(), 0u) << "past the end a read finds nothing";
  // copy_range answers 0 bytes copied rather than an error.
  EXPECT_EQ(fs().copy_range(file.get(), file.get(), 10).value(), 0u) << "no kernel copy on Windows";

  // A handle from open_read has no write access, so the write reports access denied.
  auto written = fs().write(file.get(), "x", 1);
  ASSERT_FALSE(written.ok()) << "opened for reading only";
  EXPECT_EQ(written.error(), FileError::os(ERROR_ACCESS_DENIED));
}

TEST(Win32FileSystem, RenameReplacesTheTarget) {
  ScratchFolder folder;
  ASSERT_TRUE(test::write_whole_file(folder / "game.exe", "old"));
  ASSERT_TRUE(test::write_whole_file(folder / "game.exe.tmp", "new"));
  // rename_replace overwrites the existing target, and the source name is gone afterwards.
  ASSERT_TRUE(fs().rename_replace(folder / "game.exe.tmp", folder / "game.exe").ok());
  std::string bytes;
  ASSERT_TRUE(test::read_whole_file(folder / "game.exe", bytes));
  EXPECT_EQ(bytes, "new");
  EXPECT_FALSE(fs().exists(folder / "game.exe.tmp"));

  // The source no longer exists, so the second rename reports file not found.
  auto missing = fs().rename_replace(folder / "game.exe.tmp", folder / "game.exe");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), FileError::os(ERROR_FILE_NOT_FOUND));
}

TEST(Win32FileSystem, RenameOntoAFolderIsRefusedAsAccessDenied) {
  // MoveFileExW refuses with access denied, the rename through a handle
  // cannot replace a folder with a file either: access denied is reported.
  ScratchFolder folder;
  ASSERT_TRUE(test::write_whole_file(folder / "game.exe.tmp", "new"));
  ASSERT_TRUE(test::make_folder(folder / "game.exe"));
  // The refused rename must leave the source and its bytes in place.
  auto renamed = fs().rename_replace(folder / "game.exe.tmp", folder / "game.exe");
  ASSERT_FALSE(renamed.ok());
  EXPECT_EQ(renamed.error(), FileError::os(ERROR_ACCESS_DENIED));
  std::string bytes;
  EXPECT_TRUE(test::read_whole_file(folder / "game.exe.tmp", bytes));
  EXPECT_EQ(bytes, "new");
}

TEST(Win32FileSystem, RelativePathsResolveAgainstTheCurrentDirectory) {
  ScratchFolder folder;
  ASSERT_TRUE(test::make_folder(folder / "sub"));
  ASSERT_TRUE(test::write_whole_file(folder / "game.exe", "bytes"));
  // The results are gathered while the other directory is current and checked only after it is
  // restored, so no early return from a failed ASSERT can leave the process in the wrong
  // directory.
  std::vector<wchar_t> previous(32768);
  GetCurrentDirectoryW(static_cast<DWORD>(previous.size()), previous.data());
  ASSERT_TRUE(SetCurrentDirectoryW(win32::utf8_to_utf16(folder / "sub").value().c_str()));

  // Both separator styles resolve ".." to the scratch folder; "game.exe" alone points into "sub",
  // where nothing exists.
  EXPECT_TRUE(fs().exists("..\\game.exe"));
  EXPECT_TRUE(fs().exists("../game.exe"));
  EXPECT_FALSE(fs().exists("game.exe"));
  auto created = fs().create_new("copy.exe");
  if (created) {
    (void)fs().write(*created, "bytes", 5);
    fs().close(*created);
  }
  // A relative source is moved into the parent folder through a relative target.
  auto renamed = fs().rename_replace("copy.exe", "..\\moved.exe");
  auto opened = fs().open_read("..\\moved.exe");
  std::string bytes = opened ? read_all(*opened) : std::string();
  if (opened) fs().close(*opened);

  SetCurrentDirectoryW(previous.data());
  EXPECT_TRUE(created.ok());
  EXPECT_TRUE(renamed.ok());
  EXPECT_EQ(bytes, "bytes");
  EXPECT_TRUE(fs().exists(folder / "moved.exe"));
}

TEST(Win32FileSystem, PathsBeyond260CharactersWork) {
  ScratchFolder folder;
  // A folder whose own path is already past the legacy limit.
  std::string deep = folder.path();
  // 60-character folders are added and created one by one until the folder's path alone is at
  // least 270 units, well past 260.
  while (win32::utf8_to_utf16(deep).value().size() < 270) {
    deep += "\\" + std::string(60, 'd');
    ASSERT_TRUE(test::make_folder(deep));
  }
  const std::string game = deep + "\\Vornelka Stiquade.exe";
  ASSERT_TRUE(test::write_whole_file(game, "game bytes"));

  EXPECT_TRUE(fs().exists(game));
  auto resolved = fs().resolve_links(game);
  ASSERT_TRUE(resolved.ok()) << io_error_text(resolved.error());
  // Appending ".backup" to the resolved extended path must still work, and it answers false
  // because nothing stands there.
  EXPECT_EQ(fs().plain_file_at(*resolved + ".backup").value(), false);
  auto created = fs().create_new(game + ".tmp");
  ASSERT_TRUE(created.ok()) << io_error_text(created.error());
  ASSERT_EQ(fs().write(*created, "rebuilt", 7).value(), 7u);
  fs().close(*created);
  ASSERT_TRUE(fs().rename_replace(game + ".tmp", game).ok());

  std::string bytes;
  ASSERT_TRUE(test::read_whole_file(game, bytes));
  EXPECT_EQ(bytes, "rebuilt");
}

TEST(Win32FileSystem, EveryLengthAroundTheLegacyLimitWorks) {
  ScratchFolder folder;
  // The lengths sit on both sides of 247, where system_path starts adding the prefix, and of 260,
  // the legacy limit.
  for (std::size_t units : {246u, 247u, 248u, 259u, 260u, 261u}) {
    const std::string path = folder / name_to_reach(folder.path(), units);
    ASSERT_EQ(win32::utf8_to_utf16(path).value().size(), units);
    auto created = fs().create_new(path);
    ASSERT_TRUE(created.ok()) << units << ": " << io_error_text(created.error());
    fs().close(*created);
    EXPECT_TRUE(fs().exists(path)) << units;
    // Checking the exact extended path shows that the file got precisely this name, neither cut
    // short nor altered.
    EXPECT_TRUE(GetFileAttributesW(test::extended(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        << units << ": the file has exactly the name asked for";
  }
}

TEST(Win32FileSystem, NulInAPathFailsEveryOperationAndTouchesNothing) {
  ScratchFolder folder;
  ASSERT_TRUE(test::write_whole_file(folder / "a", "bytes"));
  const std::string with_nul = folder / std::string("a\0b", 3);
  // Every operation given a path with a NUL must fail with ERROR_INVALID_NAME, except exists,
  // which answers false.
  const FileError refused = FileError::os(ERROR_INVALID_NAME);

  EXPECT_FALSE(fs().exists(with_nul));
  EXPECT_EQ(fs().resolve_links(with_nul).error(), refused);
  EXPECT_EQ(fs().plain_file_at(with_nul).error(), refused);
  EXPECT_EQ(fs().remove_file(with_nul).error(), refused);
  EXPECT_EQ(fs().open_read(with_nul).error(), refused);
  EXPECT_EQ(fs().create_new(with_nul).error(), refused);
  EXPECT_EQ(fs().rename_replace(folder / "a", with_nul).error(), refused);
  EXPECT_EQ(fs().rename_replace(with_nul, folder / "a").error(), refused);

  std::string bytes;
  ASSERT_TRUE(test::read_whole_file(folder / "a", bytes));
  EXPECT_EQ(bytes, "bytes");
  EXPECT_FALSE(fs().exists(folder / "c"));
}

TEST(Win32FileSystem, ArabicNamesReachTheDiskAsTheirCharacters) {
  ScratchFolder folder;
  const std::string name = "\xd9\x84\xd8\xb9\xd8\xa8\xd8\xa9.exe";  // لعبة.exe
  auto created = fs().create_new(folder / name);
  ASSERT_TRUE(created.ok());
  fs().close(*created);
  // The check uses a plain UTF-16 path spelt from the code points, so it passes only if the disk
  // holds those characters rather than the UTF-8 bytes read as some other encoding.
  const std::wstring on_disk = win32::utf8_to_utf16(folder.path()).value() + L"\\\x0644\x0639\x0628\x0629.exe";
  EXPECT_NE(GetFileAttributesW(on_disk.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(fs().exists(folder / name));
}

TEST(Win32FileSystem, FileHeldWithoutSharingStillExists) {
  ScratchFolder folder;
  const std::string game = folder / "game.exe";
  ASSERT_TRUE(test::write_whole_file(game, "bytes"));
  // The file stays open elsewhere without sharing: exists still answers true, while open_read
  // fails with the sharing violation, whose text matches the one the installer reports.
  HeldByAnotherProcess holder(game);
  ASSERT_TRUE(holder.holding());

  EXPECT_TRUE(fs().exists(game));
  auto opened = fs().open_read(game);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), FileError::os(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(io_error_text(opened.error()), os_text(ERROR_SHARING_VIOLATION));
}

// Whether another thread takes the lock of `game` within `milliseconds`
// while this one holds the lock of `held`; it lets its lock go at once.
bool taken_meanwhile(const std::string& held, const std::string& game, int milliseconds) {
  // If both paths name one lock, the other thread waits until unlock, so `meanwhile` is false; if
  // it is another game's lock, it is taken during the sleep, giving true. Joining before the final
  // check proves that unlock freed the lock.
  auto lock = fs().lock_game(held);
  EXPECT_TRUE(lock.ok());
  std::atomic<bool> taken{false};
  std::thread other([&] {
    auto other_lock = fs().lock_game(game);
    EXPECT_TRUE(other_lock.ok());
    taken = true;
    if (other_lock) fs().unlock_game(*other_lock);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  const bool meanwhile = taken;
  if (lock) fs().unlock_game(*lock);
  other.join();
  EXPECT_TRUE(taken) << "the lock was not let go";
  return meanwhile;
}

// One game, one lock, however its path is spelt; another game's lock is
// another one.
TEST(Win32FileSystem, GameLockIsOnePerGameHoweverItsPathIsSpelt) {
  ScratchFolder folder;
  ASSERT_TRUE(test::make_folder(folder / "Game"));
  ASSERT_TRUE(test::write_whole_file(folder / "Game\\Game.exe", "game"));
  ASSERT_TRUE(test::write_whole_file(folder / "Game\\Other.exe", "other"));
  const std::string game = folder / "Game\\Game.exe";
  std::string lower = game;
  // The whole path is lowercased, folders included; the next loop turns every backslash into a
  // forward slash.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string slashes = game;
  for (char& c : slashes) c = c == '\\' ? '/' : c;
  const struct {
    const char* name;
    std::string path;
    bool same;
  } cases[] = {
      {"the same spelling", game, true},
      {"other letter case", lower, true},
      {"forward slashes", slashes, true},
      {"extended-length form", "\\\\?\\" + game, true},
      {"another game", folder / "Game\\Other.exe", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every spelling of the same game must wait 300 ms without getting the lock; only the other
    // game's lock is taken at once.
    EXPECT_EQ(taken_meanwhile(game, c.path, 300), !c.same);
  }
  // Locking a game that does not exist fails with file not found.
  EXPECT_EQ(fs().lock_game(folder / "missing.exe").error(), FileError::os(ERROR_FILE_NOT_FOUND));
}

// A lock whose holder ended without letting it go (a killed run) is taken
// as a free one.
TEST(Win32FileSystem, AbandonedGameLockIsTaken) {
  ScratchFolder folder;
  ASSERT_TRUE(test::write_whole_file(folder / "game.exe", "game"));
  // The thread ends without unlock_game, so its lock is left behind, and the main thread must
  // still take it.
  std::thread holder([&] { EXPECT_TRUE(fs().lock_game(folder / "game.exe").ok()); });
  holder.join();
  auto lock = fs().lock_game(folder / "game.exe");
  ASSERT_TRUE(lock.ok()) << io_error_text(lock.error());
  fs().unlock_game(*lock);
}

// A device or a pipe is refused at once; a pipe with no free instance is
// refused by the open itself.
TEST(Win32FileSystem, OpenReadRefusesDevicesAndPipes) {
  // One instance of the pipe, created by this process, is open; open_read refuses it with
  // ERROR_INVALID_PARAMETER, and NUL in both of its spellings likewise.
  HANDLE pipe = CreateNamedPipeW(L"\\\\.\\pipe\\vsi-open-read-test", PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096,
                                 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fs().open_read("\\\\.\\pipe\\vsi-open-read-test").error(), FileError::os(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(fs().open_read("NUL").error(), FileError::os(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(fs().open_read("\\\\.\\NUL").error(), FileError::os(ERROR_INVALID_PARAMETER));
  CloseHandle(pipe);
}

}  // namespace
}  // namespace vsi
