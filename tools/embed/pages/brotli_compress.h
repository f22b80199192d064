// Brotli compression of one page file.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace vsi::embed {

// Window of every stored stream (the stream header declares it).
inline constexpr int page_brotli_window_bits = 22;

// One complete Brotli stream of `bytes`, best quality, 22-bit window.
Result<std::string, std::string> brotli_compress(std::string_view bytes);

}  // namespace vsi::embed
