// Where every part of a rebuilt executable goes, worked out before a byte of
// it is written: the executable proper, then the header, the directory, the
// data of each entry aligned to 16 (counted from the beginning of the file),
// and the trailer, placed so that the file's length is a multiple of 8.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/file_error.h"
#include "installer/pck_format.h"

namespace vsi {

struct PckLayout {
  std::uint64_t package_start = 0;          // length of the executable proper
  std::uint64_t data_start = 0;             // first data byte, after the directory
  std::vector<std::uint64_t> data_positions;  // one per entry, in list order
  std::uint64_t data_end = 0;               // after the last entry's alignment
  std::uint64_t file_length = 0;            // of the whole rebuilt executable
};

// The byte count the rebuild writes for an entry: its replacement bytes, or
// the game's file.
std::uint64_t rebuilt_size(const PckEntry& entry);

// The path field of an entry's record: its UTF-8 bytes with 0 to 3 NUL bytes
// that bring the count to a multiple of 4.
std::uint64_t padded_path_length(const PckEntry& entry);

std::uint64_t align_up(std::uint64_t position, std::uint64_t alignment);

// Zero bytes in front of the trailer, so that the package size field starts
// at a position that is 4 modulo 8.
std::uint64_t trailer_padding(std::uint64_t data_end);

// Fails with FileError::too_large when a position would not fit in 64 bits.
IoResult<PckLayout> plan_layout(const PckHeader& header, std::uint64_t package_start, const PckEntryList& entries);

}  // namespace vsi
