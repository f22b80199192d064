// The translation installer's one entry point.
#pragma once

#include <string>

#include "installer/command_result.h"
#include "platform/file_system.h"

namespace vsi {

// Backs up (or restores from the backup) the game executable at
// `executable_path`, rebuilds its appended Godot package with the carried
// files through `executable_path` + ".tmp", renames that over the executable
// and answers with the Arabic result text. Never throws.
CommandResult install_mod(std::string executable_path);

// The same, on a given file system (tests inject faults through it).
CommandResult install_mod(FileSystem& fs, std::string executable_path);

// The existence test shared with check_exe_exists.
bool path_exists(const std::string& path);

}  // namespace vsi
