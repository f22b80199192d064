// The checks that every backend makes before it builds anything.
#pragma once

#include <string>

#include "common/result.h"
#include "shell/webview_shell.h"

namespace vsi {

// Exactly one window, with a valid label and a page path under the origin;
// an identifier that can name a folder; page tables; an icon whose bytes
// match its size (or no icon).
Status<std::string> check_build_input(const ShellBuildInput& input);

}  // namespace vsi
