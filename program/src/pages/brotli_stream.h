// Decompression of one stored Brotli stream.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vsi {

// The decompressed bytes of one complete Brotli stream, or nothing when the
// stream is corrupt, truncated or followed by stray bytes.
std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> stream);

}  // namespace vsi
