// The program's one command handler.
#pragma once

#include "main/command_call.h"

namespace vsi {

// Matches the call's name against check_exe_exists and install_mod, extracts
// the one text argument, runs the command and answers the call exactly once.
void dispatch_command(CommandCall call);

}  // namespace vsi
