// The program's one command handler.
#pragma once

#include "shell/command_call.h"

namespace vsi {

// Matches the call's name, byte for byte, against check_exe_exists and
// install_mod, extracts the command's one text argument, runs the command to
// its end and answers the call exactly once: check_exe_exists resolves with
// a boolean; install_mod resolves or rejects with its text; an unknown name
// is rejected with "command <name> not found" without reading the
// arguments; an argument error is rejected before the command runs.
void dispatch_command(CommandCall call);

}  // namespace vsi
