#include "installer/install_mod.h"

#include <optional>
#include <vector>

#include "installer/file_transfer.h"
#include "installer/install_texts.h"
#include "installer/merge_install_files.h"
#include "installer/pck_reader.h"
#include "installer/pck_rebuild.h"
#include "installer/untouched_game.h"

namespace vsi {
namespace {

// The files of one run, all beside the real file of the game.
struct GamePaths {
  std::string executable;
  std::string backup = executable + ".backup";
  std::string temporary = executable + ".tmp";
  std::string backup_temporary = backup + ".tmp";
};

// Temporary files this run created and has not yet renamed into place.
using CreatedFiles = std::vector<std::string>;

std::string text_of(const FileError& error, std::string_view prefix = {}) {
  return std::string(prefix) + io_error_text(error);
}

// A game file open for reading, with its package read.
struct OpenGame {
  OpenGame(FileSystem& fs, FileHandle handle) : file(fs, handle) {}
  ScopedFile file;
  std::uint64_t length = 0;
  PckPackage package;
};

// Opens the file and reads its package; the failure is the text the run
// answers with.
Status<std::string> open_game(FileSystem& fs, const std::string& path, std::optional<OpenGame>& game) {
  auto opened = fs.open_read(path);
  if (!opened) return fail(text_of(opened.error()));
  game.emplace(fs, *opened);
  auto length = fs.file_length(game->file.get());
  if (!length) return fail(text_of(length.error()));
  game->length = *length;
  auto package = read_package(fs, game->file.get(), game->length);
  if (!package) return fail(std::move(package.error()));
  game->package = std::move(*package);
  return Ok{};
}

// Writes `write` into a new file at `temporary` and gives it the game's
// mode and owner; the file is on stable storage and closed when this
// returns. Nothing else ever writes into the backup or the game: each is
// replaced whole by a rename, so that a stop at any moment leaves either the
// old file or the whole new one under its name.
template <typename Write>
IoStatus write_new_file(FileSystem& fs, const OpenGame& game, const std::string& temporary, CreatedFiles& created,
                        Write write) {
  auto made = fs.create_new(temporary);
  if (!made) return fail(made.error());
  created.push_back(temporary);
  ScopedFile out(fs, *made);
  if (auto written = write(out.get()); !written) return written;
  if (auto kept = fs.copy_owner_and_mode(game.file.get(), out.get()); !kept) return kept;
  return fs.flush(out.get());
}

IoStatus rename_into_place(FileSystem& fs, const std::string& temporary, const std::string& target,
                           CreatedFiles& created) {
  if (auto renamed = fs.rename_replace(temporary, target); !renamed) return renamed;
  std::erase(created, temporary);
  return Ok{};
}

// The game as it is now becomes the backup, replacing any older one. The
// folder is flushed before the game itself is replaced: were the new
// backup's name lost in a power cut after the rebuilt game's was kept, a
// later run would rebuild from the older backup.
IoStatus write_backup(FileSystem& fs, const OpenGame& game, const GamePaths& paths, CreatedFiles& created) {
  auto copy = [&](FileHandle out) -> IoStatus {
    auto moved = fs.seek(game.file.get(), 0, SeekFrom::begin);
    if (!moved) return fail(moved.error());
    return copy_exact(fs, game.file.get(), out, game.length);
  };
  if (auto written = write_new_file(fs, game, paths.backup_temporary, created, copy); !written) return written;
  if (auto renamed = rename_into_place(fs, paths.backup_temporary, paths.backup, created); !renamed) return renamed;
  return fs.flush_folder_of(paths.backup);
}

CommandResult run_install(FileSystem& fs, const GamePaths& paths, CreatedFiles& created) {
  // Only a plain file is ever read or replaced as the backup.
  auto backup_present = fs.plain_file_at(paths.backup);
  if (!backup_present) return CommandResult::failure(text_of(backup_present.error(), backup_create_failed_prefix));

  // Nothing is written before the game is known to be one.
  std::optional<OpenGame> game;
  if (auto read = open_game(fs, paths.executable, game); !read) return CommandResult::failure(read.error());
  auto untouched = untouched_by_install(fs, game->file.get(), game->length, game->package.entries);
  if (!untouched) return CommandResult::failure(text_of(untouched.error()));

  // A game no install has touched is the game as it is now: it is the
  // backup (an older one was left from before an update or a repair) and
  // the source of the rebuild. A touched game is rebuilt from its backup;
  // without one, from itself (rebuilding an installed game gives the same
  // bytes), and no backup is made of it.
  std::optional<OpenGame> backup;
  if (*untouched) {
    if (auto saved = write_backup(fs, *game, paths, created); !saved)
      return CommandResult::failure(text_of(saved.error(), backup_create_failed_prefix));
  } else if (*backup_present) {
    if (auto read = open_game(fs, paths.backup, backup); !read)
      return CommandResult::failure(std::string(backup_restore_failed_prefix) + read.error());
  }
  OpenGame& source = backup ? *backup : *game;

  merge_install_files(source.package.entries);
  auto plan = plan_rebuild(fs, source.file.get(), source.package);
  if (!plan) return CommandResult::failure(text_of(plan.error()));
  auto rebuild = [&](FileHandle out) {
    return write_rebuilt_executable(fs, source.file.get(), out, source.package, *plan);
  };
  if (auto written = write_new_file(fs, *game, paths.temporary, created, rebuild); !written)
    return CommandResult::failure(text_of(written.error()));
  backup.reset();
  game.reset();
  if (auto renamed = rename_into_place(fs, paths.temporary, paths.executable, created); !renamed)
    return CommandResult::failure(text_of(renamed.error()));
  // Best effort: whether or not the rename has reached the disk yet, the
  // game is whole either way.
  (void)fs.flush_folder_of(paths.executable);
  return CommandResult::ok(std::string(install_success_text));
}

}  // namespace

// One run at a time for one game, across processes: a run that finds the
// game's lock held waits for the other run to end and then runs as any
// later run, on what that one left. Nothing that another run is using is
// ever removed, written or renamed, and the answer holds of the files when
// it is given.
CommandResult install_mod(FileSystem& fs, std::string executable_path) {
  if (!fs.exists(executable_path)) return CommandResult::failure(std::string(game_path_invalid_text));
  auto real = fs.resolve_links(executable_path);
  if (!real) return CommandResult::failure(text_of(real.error()));
  auto lock = fs.lock_game(*real);
  if (!lock) return CommandResult::failure(text_of(lock.error()));

  CreatedFiles created;
  CommandResult result = run_install(fs, GamePaths{*real}, created);
  // A failed run takes back the space its temporary files took (a full disk
  // is the likeliest failure); its open files are closed by now.
  for (const std::string& path : created) (void)fs.remove_file(path);
  fs.unlock_game(*lock);
  return result;
}

CommandResult install_mod(std::string executable_path) {
  return install_mod(platform_file_system(), std::move(executable_path));
}

bool path_exists(const std::string& path) { return platform_file_system().exists(path); }

}  // namespace vsi
