// Whether a path names something whose metadata can be read.
#pragma once

#include <string>

namespace vsi::win32 {

// Opens the path with no access rights (links followed) and reads its
// metadata. When the open is refused for access or sharing, the folder's
// entry for the path decides: found means true, unless the entry is itself a
// symbolic link or a junction. Every other failure means false.
bool path_exists(const std::string& path);

}  // namespace vsi::win32
