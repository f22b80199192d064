// The window icon: the first image of the program's icon file, decoded.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace vsi::embed {

inline constexpr int window_icon_size = 32;

// The 32 × 32 RGBA pixels (rows top to bottom, 4,096 bytes) of the first
// image of an ICO file, which must be a PNG of that size; otherwise a text
// that says what is wrong.
Result<std::vector<std::uint8_t>, std::string> decode_window_icon(std::string_view ico);

}  // namespace vsi::embed
