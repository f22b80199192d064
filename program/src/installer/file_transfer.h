// Writing whole buffers and copying byte ranges between open files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"

namespace vsi {

// Writes all `size` bytes, repeating partial writes; a write that takes no
// byte fails with "failed to write whole buffer".
IoStatus write_all(FileSystem& fs, FileHandle file, const void* bytes, std::size_t size);

// Copies `size` bytes from `from`'s position to `to`'s position: in the
// kernel where the file system can, otherwise (and for whatever the kernel
// left) through one buffer of 8,192 bytes, each read written at once. Fails
// with "failed to fill whole buffer" when `from` ends first.
IoStatus copy_exact(FileSystem& fs, FileHandle from, FileHandle to, std::uint64_t size);

}  // namespace vsi
