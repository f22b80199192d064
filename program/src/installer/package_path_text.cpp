#include "installer/package_path_text.h"

#include <cstddef>

namespace vsi {
namespace {

struct SequenceShape {
  std::size_t length;           // 0: the byte cannot begin a sequence
  std::uint8_t second_low;      // range of the second byte
  std::uint8_t second_high;
};

// Well-formed UTF-8 sequences by their first byte (Unicode Table 3-7).
SequenceShape shape_of(std::uint8_t lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// How many bytes at `at` form a well-formed sequence, or, when they do not,
// minus the length of the ill-formed subsequence that stands in for them.
std::ptrdiff_t measure(std::span<const std::uint8_t> bytes, std::size_t at) {
  const SequenceShape shape = shape_of(bytes[at]);
  if (shape.length == 0) return -1;
  std::size_t taken = 1;
  for (; taken < shape.length; ++taken) {
    if (at + taken == bytes.size()) break;
    const std::uint8_t next = bytes[at + taken];
    const std::uint8_t low = taken == 1 ? shape.second_low : 0x80;
    const std::uint8_t high = taken == 1 ? shape.second_high : 0xBF;
    if (next < low || next > high) break;
  }
  const auto count = static_cast<std::ptrdiff_t>(taken);
  return taken == shape.length ? count : -count;
}

}  // namespace

std::string package_path_text(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::ptrdiff_t measured = measure(bytes, at);
    if (measured > 0) {
      text.append(reinterpret_cast<const char*>(bytes.data() + at), static_cast<std::size_t>(measured));
      at += static_cast<std::size_t>(measured);
    } else {
      text += "\xEF\xBF\xBD";
      at += static_cast<std::size_t>(-measured);
    }
  }
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace vsi
