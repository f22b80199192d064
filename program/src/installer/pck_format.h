// The Godot package as the installer reads and writes it: the header values
// it carries over, its flags, and the sizes of its fixed parts.
#pragma once

#include <cstdint>

#include "installer/pck_entry.h"

namespace vsi {

inline constexpr std::uint32_t pck_magic = 0x43504447;  // "GDPC" in file order
inline constexpr std::uint64_t pck_trailer_size = 12;   // package size u64, magic u32
inline constexpr std::uint64_t pck_record_fixed_size = 40;

// Pack flags.
inline constexpr std::uint32_t pack_flag_encrypted_directory = 1u << 0;
inline constexpr std::uint32_t pack_flag_relative_file_base = 1u << 1;
inline constexpr std::uint32_t pack_flag_sparse_bundle = 1u << 2;

// Per-file flags. The three bits say how the stored bytes are to be taken;
// bytes the installer puts in are plain, so a replaced file loses them.
inline constexpr std::uint32_t file_flag_encrypted = 1u << 0;
inline constexpr std::uint32_t file_flag_removal = 1u << 1;
inline constexpr std::uint32_t file_flag_delta = 1u << 2;
inline constexpr std::uint32_t file_flags_known = file_flag_encrypted | file_flag_removal | file_flag_delta;

struct PckHeader {
  std::uint32_t format_version = 2;
  std::uint32_t engine_major = 0;
  std::uint32_t engine_minor = 0;
  std::uint32_t engine_patch = 0;
  std::uint32_t pack_flags = 0;
  friend bool operator==(const PckHeader&, const PckHeader&) = default;
};

// Formats 2 (Godot 4.0 to 4.4), 3 (4.5, 4.6) and 4 (4.7 on) share the
// record layout; 3 and 4 add a directory offset to the header.
inline bool pck_format_supported(std::uint32_t version) { return version >= 2 && version <= 4; }
inline bool pck_has_directory_offset(const PckHeader& header) { return header.format_version >= 3; }

// Bytes from the package start to the file count: the header proper.
inline std::uint64_t pck_header_size(const PckHeader& header) {
  return pck_has_directory_offset(header) ? 104 : 96;
}

// Whether the file base counts from the package start rather than from the
// beginning of the whole file.
inline bool pck_file_base_relative(const PckHeader& header) {
  return pck_has_directory_offset(header) || (header.pack_flags & pack_flag_relative_file_base) != 0;
}

// What the reading of a game's package yields.
struct PckPackage {
  std::uint64_t start = 0;  // position of the package in the executable
  PckHeader header;
  PckEntryList entries;     // directory order
};

}  // namespace vsi
