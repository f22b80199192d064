// What a run makes of the game's folder in the situations players meet:
// interrupted installs, broken and stale backups, links, modes, and a game
// that runs while it is installed into.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "child_answer.h"
#include "game_fixture.h"
#include "installer/install_mod.h"
#include "installer/install_texts.h"
#include "print_command_result.h"

namespace vsi {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::read_file_bytes;
using test::write_file_bytes;

// The game installed in a folder of its own; nothing when that fails, so
// that every comparison with it fails too.
Bytes installed(const Bytes& game) {
  test::GameFolder folder;
  write_file_bytes(folder.executable, game);
  if (!install_mod(folder.executable).success) return {};
  return read_file_bytes(folder.executable);
}

// Keeps the first percent of the bytes, multiplying before dividing; 1000 bytes at 40 keeps 400.
Bytes head(const Bytes& bytes, std::size_t percent) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * percent / 100));
}

const Bytes original = test::sample_game(1);
const Bytes updated = test::sample_game(2);
// Computed once at static initialisation. Every scenario compares against these exact bytes, so an
// install of the same game must always yield the same bytes.
const Bytes installed_original = installed(original);
const Bytes installed_updated = installed(updated);

const std::string ok(install_success_text);
// The expected refusal text is the backup prefix followed by the OS error text.
std::string backup_refused(const char* error) { return std::string(backup_create_failed_prefix) + error; }

// A name in the folder afterwards: its bytes, or absent.
struct After {
  const char* name;
  // nullopt means the name must not exist afterwards, not even as a dangling link.
  std::optional<Bytes> bytes;
};

// given is the path passed to install_mod, answer is its exact text, after lists names checked
// afterwards, and also runs extra checks.
struct Scenario {
  const char* name;
  std::function<void(const fs::path&)> set_up;  // lays out the folder
  const char* given = "game.exe";                // the path the player chose
  std::string answer;
  std::vector<After> after;
  std::function<void(const fs::path&)> also = nullptr;
};

void put(const fs::path& folder, const char* name, const Bytes& bytes) {
  write_file_bytes((folder / name).string(), bytes);
}

// lstat reports the link itself rather than its target; the 07777 mask keeps the permission and
// special bits and drops the file-type bits.
mode_t mode_of(const fs::path& path) {
  struct stat info;
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

auto with_mode(mode_t mode) {
  return [mode](const fs::path& folder) {
    put(folder, "game.exe", original);
    // The mode is set after writing, so a read-only 0444 game is what the install meets.
    ASSERT_EQ(::chmod((folder / "game.exe").c_str(), mode), 0);
  };
}

auto keeps_mode(mode_t mode) {
  return [mode](const fs::path& folder) {
    // The rebuilt game and the backup must both carry the mode the game had.
    EXPECT_EQ(mode_of(folder / "game.exe"), mode);
    EXPECT_EQ(mode_of(folder / "game.exe.backup"), mode);
  };
}

const Scenario scenarios[] = {
    {"interrupted first install, stopped while taking the backup",
     [](const fs::path& f) {
       put(f, "game.exe", original);
       // A partial backup and a leftover .tmp: the run replaces the backup with the whole game and
       // removes the .tmp.
       put(f, "game.exe.backup", head(original, 40));  // as an earlier version left it
       put(f, "game.exe.backup.tmp", head(original, 30));
     },
     "game.exe", ok,
     {{"game.exe", installed_original}, {"game.exe.backup", original}, {"game.exe.backup.tmp", std::nullopt}}},
    {"interrupted first install, stopped while rebuilding",
     [](const fs::path& f) {
       put(f, "game.exe", original);
       put(f, "game.exe.backup", original);
       // A half-written rebuild is thrown away and the install is done again from the backup.
       put(f, "game.exe.tmp", head(installed_original, 50));
     },
     "game.exe", ok,
     {{"game.exe", installed_original}, {"game.exe.backup", original}, {"game.exe.tmp", std::nullopt}}},
    {"empty executable", [](const fs::path& f) { put(f, "game.exe", {}); }, "game.exe",
     "Invalid argument (os error 22)", {{"game.exe", Bytes{}}, {"game.exe.backup", std::nullopt}}},
    {"truncated executable", [](const fs::path& f) { put(f, "game.exe", head(original, 60)); }, "game.exe",
     std::string(no_valid_package_text), {{"game.exe", head(original, 60)}, {"game.exe.backup", std::nullopt}}},
    {"repaired game beside the backup of a truncated one",
     [](const fs::path& f) {
       put(f, "game.exe", original);
       // A backup that is not a whole game is replaced by the repaired game before installing.
       put(f, "game.exe.backup", head(original, 60));
     },
     "game.exe", ok, {{"game.exe", installed_original}, {"game.exe.backup", original}}},
    {"repaired game beside the backup of an empty one",
     [](const fs::path& f) {
       put(f, "game.exe", original);
       put(f, "game.exe.backup", {});
     },
     "game.exe", ok, {{"game.exe", installed_original}, {"game.exe.backup", original}}},
    {"later run",
     [](const fs::path& f) {
       // Installing onto an installed game with a good backup rebuilds from the backup and gives
       // the same bytes.
       put(f, "game.exe", installed_original);
       put(f, "game.exe.backup", original);
     },
     "game.exe", ok, {{"game.exe", installed_original}, {"game.exe.backup", original}}},
    {"game updated after the install",
     [](const fs::path& f) {
       // The current file is no installed build of the backup, so it becomes the new backup and is
       // installed from.
       put(f, "game.exe", updated);
       put(f, "game.exe.backup", original);
     },
     "game.exe", ok, {{"game.exe", installed_updated}, {"game.exe.backup", updated}}},
    {"installed game beside a backup that is not a game",
     [](const fs::path& f) {
       // The backup cannot be read as a package, so the run stops with the restore prefix, touches
       // neither file and leaves no .tmp.
       put(f, "game.exe", installed_original);
       put(f, "game.exe.backup", head(original, 60));
     },
     "game.exe", std::string(backup_restore_failed_prefix) + std::string(no_valid_package_text),
     {{"game.exe", installed_original}, {"game.exe.backup", head(original, 60)}, {"game.exe.tmp", std::nullopt}}},
    {"installed game without a backup", [](const fs::path& f) { put(f, "game.exe", installed_original); },
     "game.exe", ok, {{"game.exe", installed_original}, {"game.exe.backup", std::nullopt}}},
    {"symbolic-link executable",
     [](const fs::path& f) {
       fs::create_directory(f / "real");
       put(f, "real/game.exe", original);
       // The link's target is relative; the backup lands beside the real file, nothing is written
       // beside the link, and the link itself stays as it was.
       fs::create_symlink("real/game.exe", f / "link.exe");
     },
     "link.exe", ok,
     {{"real/game.exe", installed_original}, {"real/game.exe.backup", original}, {"link.exe.backup", std::nullopt},
      {"link.exe.tmp", std::nullopt}},
     [](const fs::path& f) {
       ASSERT_TRUE(fs::is_symlink(f / "link.exe"));
       EXPECT_EQ(fs::read_symlink(f / "link.exe"), "real/game.exe");
     }},
    {"dangling link at the backup path",
     [](const fs::path& f) {
       put(f, "game.exe", original);
       // The run does not follow the dangling link: it refuses with the looping-link error and
       // creates nothing at "nowhere".
       fs::create_symlink(f / "nowhere", f / "game.exe.backup");
     },
     "game.exe", backup_refused("Too many levels of symbolic links (os error 40)"),
     {{"game.exe", original}, {"nowhere", std::nullopt}},
     [](const fs::path& f) { EXPECT_TRUE(fs::is_symlink(f / "game.exe.backup")); }},
    {"link to the game at the backup path",
     [](const fs::path& f) {
       put(f, "game.exe", original);
       // A backup link pointing at the game is refused the same way, and the game's bytes stay as
       // they were.
       fs::create_symlink("game.exe", f / "game.exe.backup");
     },
     "game.exe", backup_refused("Too many levels of symbolic links (os error 40)"), {{"game.exe", original}}},
    {"folder at the backup path",
     [](const fs::path& f) {
       put(f, "game.exe", original);
       // A folder at the backup path is refused with the is-a-directory error, and the game is
       // left alone.
       fs::create_directory(f / "game.exe.backup");
     },
     "game.exe", backup_refused("Is a directory (os error 21)"), {{"game.exe", original}}},
    {"folder chosen as the game", [](const fs::path& f) { fs::create_directory(f / "game.exe"); }, "game.exe",
     "Is a directory (os error 21)", {{"game.exe.backup", std::nullopt}, {"game.exe.tmp", std::nullopt}}},
    {"mode 0444 kept", with_mode(0444), "game.exe", ok, {{"game.exe", installed_original}}, keeps_mode(0444)},
    {"mode 0640 kept", with_mode(0640), "game.exe", ok, {{"game.exe", installed_original}}, keeps_mode(0640)},
};

TEST(InstallScenarios, EachLeavesItsFiles) {
  for (const Scenario& s : scenarios) {
    // The traces label each failure with its scenario and the name being checked.
    SCOPED_TRACE(s.name);
    test::TempFolder folder;
    s.set_up(folder.path());
    EXPECT_EQ(install_mod(folder.file(s.given)).text, s.answer);
    for (const After& a : s.after) {
      SCOPED_TRACE(a.name);
      const fs::path path = folder.path() / a.name;
      if (!a.bytes) {
        // symlink_status makes a dangling link count as existing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
      } else {
        // Inside EXPECT_TRUE a mismatch reports only false instead of printing whole byte vectors.
        EXPECT_TRUE(*a.bytes == read_file_bytes(path.string()));
      }
    }
    if (s.also) s.also(folder.path());
  }
}

void make_fifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }

// A socket file at `path`, left behind by a closed listener.
void make_socket(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The strict less-than leaves room for the terminating NUL that strcpy writes.
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // bind creates the socket file, and closing the descriptor leaves that file behind.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// What is no plain file is refused at once (a FIFO would hold the open for
// ever, the window staying on its installing state), and nothing is
// written: the answer comes from a child within a time limit that only
// guards against a hang.
TEST(InstallScenarios, NoPlainFileIsRefusedAtOnce) {
  const std::string invalid = "Invalid argument (os error 22)";
  const struct {
    const char* name;
    std::function<void(const fs::path&)> set_up;
    std::string given;  // relative to the folder, or absolute
    std::string answer;
  } cases[] = {
      {"FIFO as the game", [](const fs::path& f) { make_fifo(f / "game.exe"); }, "game.exe", invalid},
      {"socket as the game", [](const fs::path& f) { make_socket(f / "game.exe"); }, "game.exe",
       "No such device or address (os error 6)"},
      {"link to a device as the game", [](const fs::path& f) { fs::create_symlink("/dev/zero", f / "game.exe"); },
       "game.exe", invalid},
      {"FIFO as the backup",
       [](const fs::path& f) {
         put(f, "game.exe", installed_original);
         // The backup is a FIFO while the game is a regular installed file, the one case in which
         // the check at 560 runs.
         make_fifo(f / "game.exe.backup");
       },
       "game.exe", backup_refused("Invalid argument (os error 22)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    c.set_up(folder.path());
    std::vector<fs::path> before;
    // directory_iterator's order is unspecified, so both listings are sorted before they are
    // compared.
    for (const auto& entry : fs::directory_iterator(folder.path())) before.push_back(entry.path());
    const std::string path = folder.file(c.given);
    // The call runs in a child with a 20-second limit, so a blocking open fails the test instead
    // of hanging it.
    EXPECT_EQ(test::answer_in_child([&] { return install_mod(path).text; }, std::chrono::seconds(20)), c.answer);
    std::vector<fs::path> after;
    for (const auto& entry : fs::directory_iterator(folder.path())) after.push_back(entry.path());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    // Where the game is a regular file, its bytes must be untouched.
    if (fs::is_regular_file(folder.path() / "game.exe")) {
      EXPECT_EQ(read_file_bytes(folder.file("game.exe")), installed_original);
    }
  }
  // The link to /dev/zero must not lead to a backup being made beside the device.
  EXPECT_FALSE(fs::exists("/dev/zero.backup"));
}

// The game keeps running from the file it was started from: a later run
// gives the game's name a new file and leaves the old one, which the
// running game has mapped and which hard links still name, as it was.
TEST(InstallScenarios, RunningGameKeepsReadingThroughASecondInstall) {
  test::GameFolder game;
  write_file_bytes(game.executable, original);
  ASSERT_EQ(install_mod(game.executable).text, install_success_text);
  // The hard link shares the installed file's inode, so it can show whether that inode was
  // changed.
  fs::create_hard_link(game.executable, game.folder.path() / "hard link.exe");

  // ready tells the parent that the child has mapped the file, and stop tells the child to finish.
  int ready[2], stop[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The "game": maps its executable and reads every byte of it over and
    // over until told to stop; a file cut or rewritten under it shows as
    // SIGBUS or as other bytes.
    const int fd = ::open(game.executable.c_str(), O_RDONLY);
    const std::size_t size = installed_original.size();
    // MAP_SHARED shows any write to the mapped inode, and truncating it would raise SIGBUS; exit 2
    // means setup failed and 3 means the bytes changed.
    auto* mapped = static_cast<const std::uint8_t*>(::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0));
    if (fd < 0 || mapped == MAP_FAILED) ::_exit(2);
    ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
    char byte = 1;
    // Readiness is signalled only after mapping, so the second install runs while the file is
    // mapped.
    if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
    // With stop non-blocking, read fails until the parent writes, so the whole mapping is compared
    // on every pass.
    do {
      if (std::memcmp(mapped, installed_original.data(), size) != 0) ::_exit(3);
    } while (::read(stop[0], &byte, 1) != 1);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(install_mod(game.executable).text, install_success_text);
  // The stop byte is written only after install_mod has returned.
  ASSERT_EQ(::write(stop[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(read_file_bytes(game.executable), installed_original);
  EXPECT_EQ(read_file_bytes(game.folder.file("hard link.exe")), installed_original);
  // The name now refers to a new inode holding the same bytes, while the hard link keeps the old
  // one.
  EXPECT_FALSE(fs::equivalent(game.executable, game.folder.path() / "hard link.exe"));
}

}  // namespace
}  // namespace vsi
