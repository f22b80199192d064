// The bytes of a rebuilt package's fixed parts, from its layout.
#pragma once

#include <cstdint>
#include <vector>

#include "installer/pck_layout.h"

namespace vsi {

// The file base the rebuilt header holds: relative to the package start
// where the format reads it so, the data start itself otherwise.
std::uint64_t rebuilt_file_base(const PckHeader& header, const PckLayout& layout);

// The flags an entry's record gets: as read for a game file; a file whose
// bytes the installer replaced holds them plain and whole, so the bits that
// say otherwise (encrypted, removal, delta) are cleared.
std::uint32_t rebuilt_flags(const PckEntry& entry);

// Header, file count, one record per entry and the zero bytes up to the
// data start: everything from the package start to the first data byte.
std::vector<std::uint8_t> encode_package_head(const PckHeader& header, const PckLayout& layout,
                                              const PckEntryList& entries);

// The zero bytes behind the data, the package size and the magic.
std::vector<std::uint8_t> encode_trailer(const PckLayout& layout);

}  // namespace vsi
