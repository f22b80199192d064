// The "pck" section through which a Windows executable of a Godot export
// finds its appended package: its raw-data pointer points at the package
// (or up to 7 padding bytes before it) and its raw size covers it to the end
// of the file. When the package changes length, that raw size must follow.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/file_system.h"

namespace vsi {

struct PePckSection {
  std::uint64_t raw_size_position = 0;  // file position of SizeOfRawData
  std::uint32_t raw_data_pointer = 0;   // PointerToRawData
  friend bool operator==(const PePckSection&, const PePckSection&) = default;
};

// Looks in the executable proper (the bytes in front of `package_start`) for
// a PE file with a "pck" section that points at the package. Nothing found
// is no failure; only a file error is.
IoResult<std::optional<PePckSection>> find_pe_pck_section(FileSystem& fs, FileHandle file,
                                                          std::uint64_t package_start);

}  // namespace vsi
