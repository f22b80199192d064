// The translation installer's one entry point.
#pragma once

#include <string>

#include "installer/command_result.h"
#include "platform/file_system.h"

namespace vsi {

// Installs the carried files into the game executable at `executable_path`
// (links resolved) and answers with the Arabic result text. A game as
// exported becomes `<exe>.backup` and is rebuilt from itself; an installed
// one is rebuilt from that backup. Both files are only ever replaced whole,
// through a flushed temporary file of their own (`<exe>.backup.tmp`,
// `<exe>.tmp`) renamed over the name, so that whatever stops the run the
// game is as it was or fully installed. Runs on one game take turns: a
// run waits while another process's (or thread's) run holds the game's
// lock. Never throws.
CommandResult install_mod(std::string executable_path);

// The same, on a given file system (tests inject faults through it).
CommandResult install_mod(FileSystem& fs, std::string executable_path);

// The existence test shared with check_exe_exists.
bool path_exists(const std::string& path);

}  // namespace vsi
