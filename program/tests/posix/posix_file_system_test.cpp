// The POSIX file layer's own promises.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "child_answer.h"
#include "game_fixture.h"
#include "platform/file_system.h"

namespace vsi {
namespace {

using test::Bytes;
using test::read_file_bytes;
using test::write_file_bytes;

FileSystem& fs() { return platform_file_system(); }

// The layer's text for a raw OS error number, so expected answers compare as strings with what a
// child process sends back.
std::string text_of(int error) { return io_error_text(FileError::os(error)); }

// A listening socket bound to `path`; -1 when none can be had.
int bound_socket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating zero, so a path as long as sun_path or longer
  // cannot be bound; the copy takes size()+1 bytes for that zero.
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // listen leaves a socket node at the path, and opening that path as a file then meets the
  // socket.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0)
    return -1;
  return fd;
}

// Whether a byte comes through `fd` within `milliseconds`.
bool byte_within(int fd, int milliseconds) {
  pollfd ready{fd, POLLIN, 0};
  char byte = 0;
  // read is tried only when poll reports exactly one ready descriptor, so a timeout (0) or a poll
  // error (-1) answers false without blocking.
  return ::poll(&ready, 1, milliseconds) == 1 && ::read(fd, &byte, 1) == 1;
}

// A child process that, once it reads a byte on `*go`, takes the game's
// lock, says so with a byte on `*told`, and holds it until it is killed.
// It is forked before this process takes the lock: a child forked later
// would share this process's hold of it.
pid_t lock_holder(const std::string& game, int* go, int* told) {
  int go_ends[2], told_ends[2];
  // The go pipe carries the start order to the child, and the told pipe carries its report back.
  if (::pipe(go_ends) != 0 || ::pipe(told_ends) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    char byte = 0;
    // The child waits for the go byte and only then asks for the lock; while the parent holds it,
    // the told byte must not come.
    if (::read(go_ends[0], &byte, 1) != 1 || !fs().lock_game(game)) ::_exit(1);
    if (::write(told_ends[1], "l", 1) != 1) ::_exit(1);
    // pause in a loop keeps the process, and with it the lock, alive until a signal ends it; the
    // test sends SIGKILL.
    for (;;) ::pause();
  }
  ::close(go_ends[0]);
  ::close(told_ends[1]);
  *go = go_ends[1];
  *told = told_ends[0];
  return child;
}

// Answers "locked" or the error text; run in a child with a time limit, a wait for a lock held
// elsewhere shows as no answer at all.
std::string lock_and_unlock(const std::string& game) {
  auto lock = fs().lock_game(game);
  if (!lock) return io_error_text(lock.error());
  fs().unlock_game(*lock);
  return "locked";
}

TEST(PosixFileSystem, ErrorTextsAreTheSystemMessages) {
  // Each text is the C library's message followed by the number in brackets; the expected numbers
  // are those written here (ENOENT 2, EISDIR 21).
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
  // A dangling link counts as missing, because existence is judged at the link's target.
  EXPECT_FALSE(fs().exists(folder.file("dangling")));
  EXPECT_FALSE(fs().exists(folder.file("missing")));
  EXPECT_FALSE(fs().exists(folder.file("missing/file")));
  EXPECT_FALSE(fs().exists(""));
  // The file exists, yet the same path with a NUL byte added must answer false rather than the
  // answer for the part before the NUL.
  EXPECT_FALSE(fs().exists(folder.file("file") + std::string(1, '\0')));
}

TEST(PosixFileSystem, LinksResolveToTheFileItself) {
  test::TempFolder folder;
  write_file_bytes(folder.file("file"), Bytes{1});
  std::filesystem::create_directory(folder.path() / "dir");
  std::filesystem::create_symlink(folder.path() / "file", folder.path() / "dir" / "link");
  // A relative link target counts from the link's own folder: chain leads to dir/link, which leads
  // to file, so two hops end at the canonical path.
  std::filesystem::create_symlink("dir/link", folder.path() / "chain");
  const std::string real = std::filesystem::canonical(folder.path() / "file").string();
  EXPECT_EQ(*fs().resolve_links(folder.file("chain")), real);
  EXPECT_EQ(*fs().resolve_links(folder.file("file")), real);
  std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "dangling");
  // A dangling link cannot be resolved, and the error is ENOENT for the missing target.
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
  // A missing path answers false, not an error, so a caller can tell "nothing there" from
  // "something else there".
  EXPECT_EQ(*fs().plain_file_at(folder.file("missing")), false);
  EXPECT_EQ(fs().plain_file_at(folder.file("dir")).error(), FileError::os(EISDIR));
  // A link is refused with ELOOP whether its target is a file or missing: the error an open that
  // does not follow links gives.
  EXPECT_EQ(fs().plain_file_at(folder.file("link")).error(), FileError::os(ELOOP));
  EXPECT_EQ(fs().plain_file_at(folder.file("dangling")).error(), FileError::os(ELOOP));
  EXPECT_EQ(fs().plain_file_at(folder.file("fifo")).error(), FileError::os(EINVAL));
  // A path that goes on below a plain file fails with ENOTDIR.
  EXPECT_EQ(fs().plain_file_at(folder.file("file/below")).error(), FileError::os(ENOTDIR));
}

// A new file replaces a link, never writes through it, and keeps no other
// name's content.
TEST(PosixFileSystem, CreateNewReplacesWhatStoodThere) {
  test::TempFolder folder;
  const Bytes target = test::pattern_bytes(100, 1);
  write_file_bytes(folder.file("target"), target);
  std::filesystem::create_symlink(folder.path() / "target", folder.path() / "link");
  // The hard link shares its content with target, so writing through either name would change
  // target's bytes.
  std::filesystem::create_hard_link(folder.path() / "target", folder.path() / "hard");
  for (const char* name : {"link", "hard", "missing"}) {
    SCOPED_TRACE(name);
    auto made = fs().create_new(folder.file(name));
    ASSERT_TRUE(made);
    ScopedFile out(fs(), *made);
    ASSERT_TRUE(fs().write(out.get(), "new", 3));
    out.close();
    EXPECT_EQ(read_file_bytes(folder.file(name)), (Bytes{'n', 'e', 'w'}));
    // The link's own name now holds a plain file, so create_new removed the link instead of
    // following it.
    EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / name));
  }
  // target still holds its own bytes after all three names, so neither link was written through.
  EXPECT_EQ(read_file_bytes(folder.file("target")), target);
  std::filesystem::create_directory(folder.path() / "dir");
  // A folder at the name is not replaced, and create_new fails there.
  EXPECT_FALSE(fs().create_new(folder.file("dir")));
}

TEST(PosixFileSystem, OwnerAndModeCopiedExactly) {
  test::TempFolder folder;
  // 02755 carries the set-group-ID bit, so the 07777 mask checks that the special bits are copied
  // too, not only the access bits.
  for (mode_t mode : {0444, 0640, 0755, 0700, 02755}) {
    SCOPED_TRACE(mode);
    write_file_bytes(folder.file("model"), Bytes{1});
    ASSERT_EQ(::chmod(folder.file("model").c_str(), mode), 0);
    auto model = fs().open_read(folder.file("model"));
    auto made = fs().create_new(folder.file("copy"));
    ASSERT_TRUE(model && made);
    ScopedFile in(fs(), *model), out(fs(), *made);
    ASSERT_TRUE(fs().copy_owner_and_mode(in.get(), out.get()));
    // Even 0444, which makes the copy read-only, leaves writing through the handle that is already
    // open.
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
  // The link is gone after the first removal, so a second removal fails with ENOENT while the file
  // itself stays.
  EXPECT_EQ(fs().remove_file(folder.file("link")).error(), FileError::os(ENOENT));
}

// Nothing but a plain file is opened, and nothing holds the open (a FIFO
// without a writer holds a blocking one for ever); a plain file comes back
// with blocking reads.
TEST(PosixFileSystem, OpenReadTakesOnlyPlainFilesAndNeverWaits) {
  test::TempFolder folder;
  write_file_bytes(folder.file("file"), Bytes{1});
  std::filesystem::create_directory(folder.path() / "dir");
  ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
  const int listening = bound_socket(folder.file("socket"));
  ASSERT_GE(listening, 0);
  const struct {
    const char* name;
    std::string path;
    std::string answer;
  } cases[] = {
      {"plain file", folder.file("file"), "opened, blocking"},
      {"folder", folder.file("dir"), text_of(EISDIR)},
      {"FIFO", folder.file("fifo"), text_of(EINVAL)},
      {"socket", folder.file("socket"), text_of(ENXIO)},
      {"character device", "/dev/zero", text_of(EINVAL)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each open runs in a child with a 10 s limit, so an open that hangs (a FIFO without a writer)
    // ends as no answer instead of stalling the test.
    const auto answer = test::answer_in_child([&] {
      auto opened = fs().open_read(c.path);
      if (!opened) return io_error_text(opened.error());
      // The open must not wait, yet the handle must read in blocking mode, so its status flags are
      // checked for O_NONBLOCK.
      const int flags = ::fcntl(static_cast<int>(opened->native), F_GETFL);
      return std::string((flags & O_NONBLOCK) == 0 ? "opened, blocking" : "opened, not blocking");
    }, std::chrono::seconds(10));
    EXPECT_EQ(answer, c.answer);
  }
  ::close(listening);
}

// One process at a time holds a game's lock, also once the game's file was
// replaced by a rename; the lock goes with its process however that ends,
// and it leaves nothing in the folder.
TEST(PosixFileSystem, GameLockIsHeldByOneProcessAtATime) {
  test::TempFolder folder;
  const std::string game = folder.file("game.exe");
  write_file_bytes(game, Bytes{1});
  int go = -1, told = -1;
  // The holder is forked before this process takes the lock; see lock_holder.
  const pid_t child = lock_holder(game, &go, &told);
  ASSERT_GT(child, 0);
  auto held = fs().lock_game(game);
  ASSERT_TRUE(held) << io_error_text(held.error());
  ASSERT_EQ(::write(go, "g", 1), 1);
  // 300 ms with no byte is taken to mean that the child is still waiting for the lock.
  EXPECT_FALSE(byte_within(told, 300)) << "the lock was taken while held";
  write_file_bytes(folder.file("new.exe"), Bytes{2});
  // Another file now stands at the game's name, yet the child must still wait.
  ASSERT_TRUE(fs().rename_replace(folder.file("new.exe"), game));
  EXPECT_FALSE(byte_within(told, 300)) << "the lock went with the file it was taken on";
  fs().unlock_game(*held);
  EXPECT_TRUE(byte_within(told, 10'000)) << "the lock was not let go";

  // The child now holds the lock, so a new child asking for it gives no answer within 300 ms.
  EXPECT_EQ(test::answer_in_child([&] { return lock_and_unlock(game); }, std::chrono::milliseconds(300)),
            std::nullopt);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(go);
  ::close(told);
  // Killing the holder lets go of its lock, so a new child takes it.
  EXPECT_EQ(test::answer_in_child([&] { return lock_and_unlock(game); }, std::chrono::seconds(10)), "locked");

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.push_back(entry.path().filename().string());
  // Only game.exe is left: locking made no file of its own, and new.exe was renamed onto the game.
  EXPECT_EQ(names, std::vector<std::string>{"game.exe"});
}

// A stop signal while the lock is held removes the files made under it and
// not yet renamed or removed, then ends the process by that signal; after
// the lock is let go, or for a signal the process ignores, nothing happens.
TEST(PosixFileSystem, StopSignalRemovesTheFilesMadeUnderTheLock) {
  const struct {
    const char* name;
    int signal;
    bool ignored;
    bool unlocked_first;
  } cases[] = {
      {"SIGTERM", SIGTERM, false, false},
      {"SIGINT", SIGINT, false, false},
      {"SIGHUP", SIGHUP, false, false},
      {"SIGTERM after the lock is let go", SIGTERM, false, true},
      {"SIGHUP ignored, as under nohup", SIGHUP, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const std::string game = folder.file("game.exe");
    write_file_bytes(game, Bytes{1});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(c.signal, c.ignored ? SIG_IGN : SIG_DFL);
      auto lock = fs().lock_game(game);
      auto made = fs().create_new(game + ".tmp");
      auto renamed = fs().create_new(game + ".backup.tmp");
      // .tmp stays as it was made, while .backup.tmp is renamed to .backup, so only .tmp is still
      // a file made under the lock and not yet renamed.
      if (!lock || !made || !renamed || !fs().rename_replace(game + ".backup.tmp", game + ".backup")) ::_exit(1);
      if (c.unlocked_first) fs().unlock_game(*lock);
      ::kill(::getpid(), c.signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Files are removed only when the signal is handled by default while the lock is still held;
    // in the other two cases the child reaches _exit(0) or the file stays.
    const bool removes = !c.ignored && !c.unlocked_first;
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    }
    EXPECT_EQ(test::file_exists(game + ".tmp"), !removes);
    // The renamed .backup and the game are never removed, whatever the case.
    EXPECT_TRUE(test::file_exists(game + ".backup"));
    EXPECT_TRUE(test::file_exists(game));
  }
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

  // A negative position from the start is refused with EINVAL.
  auto before = fs().seek(input.get(), -1, SeekFrom::begin);
  ASSERT_FALSE(before);
  EXPECT_EQ(before.error(), FileError::os(EINVAL));
  EXPECT_EQ(*fs().seek(input.get(), 500, SeekFrom::begin), 500u);  // past the end is accepted
  std::uint8_t byte = 0;
  // Reading at 500, past the 100-byte end, gives 0 bytes and no error.
  EXPECT_EQ(*fs().read(input.get(), &byte, 1), 0u);

  EXPECT_EQ(*fs().seek(input.get(), 10, SeekFrom::begin), 10u);
  auto duplicate = fs().duplicate(input.get());
  ASSERT_TRUE(duplicate);
  ScopedFile shared(fs(), *duplicate);
  // The duplicate shares its position with input, so copying 30 bytes from position 10 moves both
  // to 40.
  EXPECT_EQ(*fs().copy_range(shared.get(), output.get(), 30), 30u);
  EXPECT_EQ(*fs().seek(input.get(), 0, SeekFrom::current), 40u);  // the position is shared
  EXPECT_EQ(*fs().seek(output.get(), 0, SeekFrom::current), 30u);
  EXPECT_EQ(*fs().seek(input.get(), 0, SeekFrom::end), 100u);
  // At the end of the input the copy takes 0 bytes, and that is not an error.
  EXPECT_EQ(*fs().copy_range(input.get(), output.get(), 30), 0u);  // at the end
  output.close();
  // The output holds bytes 10 to 39 of the input, the range the copy took.
  EXPECT_EQ(read_file_bytes(folder.file("out")), Bytes(content.begin() + 10, content.begin() + 40));
}

TEST(PosixFileSystem, RenameReplaces) {
  test::TempFolder folder;
  write_file_bytes(folder.file("new"), Bytes{1, 2});
  write_file_bytes(folder.file("old"), Bytes{3});
  ASSERT_TRUE(fs().rename_replace(folder.file("new"), folder.file("old")));
  EXPECT_EQ(read_file_bytes(folder.file("old")), (Bytes{1, 2}));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "new"));
  // new is gone after the first rename, so a second rename fails.
  EXPECT_FALSE(fs().rename_replace(folder.file("new"), folder.file("old")));
  EXPECT_TRUE(fs().flush_folder_of(folder.file("old")));
}

}  // namespace
}  // namespace vsi
