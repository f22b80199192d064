// Telling a game as it was exported from one that an install rewrote.
#pragma once

#include <cstdint>

#include "platform/file_system.h"
#include "installer/pck_entry.h"

namespace vsi {

// Whether no install has touched the game whose package `entries` were read
// from `file` (of `length` bytes). The exporter records in each directory
// record the MD5 of the file's bytes; an install keeps the old MD5 of each
// file it replaces and records zeros for each it adds, so the game is
// untouched when every entry at one of the carried paths holds bytes of its
// recorded MD5. Entries whose flags say the stored bytes are not the file
// itself (encrypted, removal, delta) hold no such bytes, and an install
// never leaves those flags on a file it writes: they are passed over. An
// entry whose bytes lie beyond the end of the file does not match. Reads
// only those entries' bytes; fails with a file error of those reads.
IoResult<bool> untouched_by_install(FileSystem& fs, FileHandle file, std::uint64_t length,
                                    const PckEntryList& entries);

}  // namespace vsi
