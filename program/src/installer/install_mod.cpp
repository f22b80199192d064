#include "installer/install_mod.h"

#include <optional>

#include "installer/install_texts.h"
#include "installer/merge_install_files.h"
#include "installer/pck_reader.h"
#include "installer/pck_rebuild.h"

namespace vsi {
namespace {

std::string text_of(const FileError& error, std::string_view prefix = {}) {
  return std::string(prefix) + io_error_text(error);
}

// Takes the backup and has the system start writing it to disk; install_mod
// waits for that before it returns.
IoResult<FileHandle> take_backup(FileSystem& fs, const std::string& executable_path, const std::string& backup_path) {
  if (auto copied = fs.copy_file(executable_path, backup_path); !copied) return fail(copied.error());
  auto backup = fs.open_read(backup_path);
  if (!backup) return fail(backup.error());
  fs.start_flush(*backup);
  return *backup;
}

// Reads the package of the executable (which now holds the backup's
// content), merges the carried files in and writes the rebuilt executable
// into the temporary file, whole on disk, both files closed.
Status<std::string> write_temporary_file(FileSystem& fs, const std::string& executable_path,
                                         const std::string& temporary_path) {
  auto opened = fs.open_read(executable_path);
  if (!opened) return fail(text_of(opened.error()));
  ScopedFile executable(fs, *opened);
  auto length = fs.file_length(executable.get());
  if (!length) return fail(text_of(length.error()));

  auto package = read_package(fs, executable.get(), *length);
  if (!package) return fail(std::move(package.error()));
  merge_install_files(package->entries);
  auto plan = plan_rebuild(fs, executable.get(), *package);
  if (!plan) return fail(text_of(plan.error()));

  auto created = fs.create_truncate(temporary_path);
  if (!created) return fail(text_of(created.error()));
  ScopedFile temporary(fs, *created);
  if (auto written = write_rebuilt_executable(fs, executable.get(), temporary.get(), *package, *plan); !written)
    return fail(text_of(written.error()));
  if (auto flushed = fs.flush(temporary.get()); !flushed) return fail(text_of(flushed.error()));
  temporary.close();
  executable.close();
  return Ok{};
}

}  // namespace

CommandResult install_mod(FileSystem& fs, std::string executable_path) {
  if (!fs.exists(executable_path)) return CommandResult::failure(std::string(game_path_invalid_text));

  // Every run starts from the game as the first run found it.
  const std::string backup_path = executable_path + ".backup";
  std::optional<ScopedFile> new_backup;
  if (!fs.exists(backup_path)) {
    auto taken = take_backup(fs, executable_path, backup_path);
    if (!taken) return CommandResult::failure(text_of(taken.error(), backup_create_failed_prefix));
    new_backup.emplace(fs, *taken);
  } else if (auto restored = fs.copy_file(backup_path, executable_path); !restored) {
    return CommandResult::failure(text_of(restored.error(), backup_restore_failed_prefix));
  }
  const std::string temporary_path = executable_path + ".tmp";

  const Status<std::string> written = write_temporary_file(fs, executable_path, temporary_path);
  // A backup taken now reaches the disk whatever else happened: a later run
  // copies it over the game, so a power cut must never leave it short.
  if (new_backup) {
    const IoStatus flushed = fs.flush(new_backup->get());
    new_backup->close();
    (void)fs.flush_folder_of(backup_path);  // best effort, as below
    if (written && !flushed) return CommandResult::failure(text_of(flushed.error(), backup_create_failed_prefix));
  }
  if (!written) return CommandResult::failure(written.error());

  if (auto renamed = fs.rename_replace(temporary_path, executable_path); !renamed)
    return CommandResult::failure(text_of(renamed.error()));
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
