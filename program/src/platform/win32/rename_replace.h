// Renaming a file over another on Windows.
#pragma once

#include <string>

#include "platform/file_error.h"

namespace vsi::win32 {

// MoveFileExW with MOVEFILE_REPLACE_EXISTING. When that is refused with
// ERROR_ACCESS_DENIED, a second attempt renames through a handle with
// FileRenameInfoEx (replace if exists, POSIX semantics). The error is
// MoveFileExW's own, except that a failed second attempt reports
// ERROR_DIR_NOT_EMPTY when that is its cause, or "out of memory" when no
// rename record could be had.
IoStatus rename_replace(const std::string& from, const std::string& to);

}  // namespace vsi::win32
