// Small Windows executables as an export template has them before a package
// is embedded: a PE32+ file with a ".text" section of pseudo-random bytes
// and the template's empty 8-byte "pck" section; and the "pck" section's
// header fields, read and pointed at an embedded package.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "bytes.h"

namespace vsi::test {

// Headers (0x200 bytes), `text_size` bytes of .text, then the "pck"
// section's 0x200 zero bytes.
Bytes windows_executable(std::size_t text_size = 0x10000);

// Where the "pck" section header's SizeOfRawData and PointerToRawData stand
// in a file that windows_executable made.
inline constexpr std::size_t pe_pck_raw_size_position = 0x80 + 24 + 0xF0 + 40 + 16;
inline constexpr std::size_t pe_pck_raw_pointer_position = pe_pck_raw_size_position + 4;

struct PckSection {
  std::uint32_t raw_size = 0;     // SizeOfRawData
  std::uint32_t raw_pointer = 0;  // PointerToRawData
};

// The "pck" section's header fields, or nothing when the file has none.
std::optional<PckSection> find_pck_section(std::span<const std::uint8_t> exe);

// Points the "pck" section at what the file holds from `embedded_at` to its
// end, as the exporter does once it has embedded a package there. False
// when the file has no "pck" section.
bool point_pck_section(Bytes& exe, std::size_t embedded_at);

}  // namespace vsi::test
