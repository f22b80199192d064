// One file record of the game package's directory, as the installer keeps it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vsi {

struct PckEntry {
  std::string path;                                // UTF-8, invalid sequences as U+FFFD, trailing NULs removed
  std::optional<std::vector<std::uint8_t>> data;   // replacement bytes; absent: copy from the executable
  std::uint64_t offset = 0;                        // absolute position in the game executable; 0 when added
  std::uint64_t size = 0;                          // byte count (the length of data once it is set)
  std::array<std::uint8_t, 16> md5{};              // carried unchanged; zeros when added
  std::uint32_t flags = 0;                         // per-file flags; 0 when added
};

using PckEntryList = std::vector<PckEntry>;

}  // namespace vsi
