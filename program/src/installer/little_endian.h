// Little-endian integers in byte buffers, as the package format stores them.
#pragma once

#include <cstdint>
#include <vector>

namespace vsi {

// Appends the lowest byte first, so 0x01020304 becomes 04 03 02 01; put_u64 does the same over
// eight bytes.
inline void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void put_u64(std::vector<std::uint8_t>& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Walks from the last byte down, shifting each earlier byte in below, so 04 03 02 01 reads back as
// 0x01020304; four bytes must be readable at bytes.
inline std::uint32_t get_u32(const std::uint8_t* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

inline std::uint64_t get_u64(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace vsi
