#include "installer/install_mod.h"

#include <optional>

#include "installer/install_texts.h"
#include "installer/pck_reader.h"
#include "installer/pck_rebuild.h"
#include "payload/payload.h"

namespace vsi {
namespace {

CommandResult failed(std::string_view prefix, const FileError& error) {
  return CommandResult::failure(std::string(prefix) + io_error_text(error));
}

// Takes the backup and has the system start writing it to disk; install_mod
// waits for that before the rebuilt file replaces the game.
IoResult<FileHandle> take_backup(FileSystem& fs, const std::string& executable_path, const std::string& backup_path) {
  if (auto copied = fs.copy_file(executable_path, backup_path); !copied) return fail(copied.error());
  auto backup = fs.open_read(backup_path);
  if (!backup) return fail(backup.error());
  fs.start_flush(*backup);
  return *backup;
}

}  // namespace

CommandResult install_mod(FileSystem& fs, std::string executable_path) {
  if (!fs.exists(executable_path)) return CommandResult::failure(std::string(game_path_invalid_text));

  // Every run starts from the game as the first run found it.
  const std::string backup_path = executable_path + ".backup";
  std::optional<ScopedFile> new_backup;
  if (!fs.exists(backup_path)) {
    auto taken = take_backup(fs, executable_path, backup_path);
    if (!taken) return failed(backup_create_failed_prefix, taken.error());
    new_backup.emplace(fs, *taken);
  } else if (auto restored = fs.copy_file(backup_path, executable_path); !restored) {
    return failed(backup_restore_failed_prefix, restored.error());
  }
  const std::string temporary_path = executable_path + ".tmp";

  auto opened = fs.open_read(executable_path);
  if (!opened) return failed({}, opened.error());
  ScopedFile executable(fs, *opened);
  auto length = fs.file_length(executable.get());
  if (!length) return failed({}, length.error());

  auto package = read_package(fs, executable.get(), *length);
  if (!package) return CommandResult::failure(std::move(package.error()));
  merge_install_files(package->entries);
  auto plan = plan_rebuild(fs, executable.get(), *package);
  if (!plan) return failed({}, plan.error());

  auto created = fs.create_truncate(temporary_path);
  if (!created) return failed({}, created.error());
  ScopedFile temporary(fs, *created);
  if (auto written = write_rebuilt_executable(fs, executable.get(), temporary.get(), *package, *plan); !written)
    return failed({}, written.error());
  // A power cut must never leave the game and its only backup short: both
  // the backup just taken and the rebuilt file are whole on disk before the
  // rebuilt file takes the game's place.
  if (new_backup) {
    if (auto flushed = fs.flush(new_backup->get()); !flushed) return failed(backup_create_failed_prefix, flushed.error());
    new_backup->close();
    (void)fs.flush_folder_of(backup_path);  // best effort, as below
  }
  if (auto flushed = fs.flush(temporary.get()); !flushed) return failed({}, flushed.error());
  temporary.close();
  executable.close();

  if (auto renamed = fs.rename_replace(temporary_path, executable_path); !renamed) return failed({}, renamed.error());
  // Best effort: whether or not the rename reached the disk yet, the game
  // is whole either way.
  (void)fs.flush_folder_of(executable_path);
  return CommandResult::ok(std::string(install_success_text));
}

CommandResult install_mod(std::string executable_path) {
  return install_mod(platform_file_system(), std::move(executable_path));
}

bool path_exists(const std::string& path) { return platform_file_system().exists(path); }

}  // namespace vsi
