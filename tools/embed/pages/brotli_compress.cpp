/*
 * Compresses one page file into a single Brotli stream, at maximum quality and with the window
 * size from the header, in one call.
 */
#include "brotli_compress.h"

#include <brotli/encode.h>

#include <cstdint>

namespace vsi::embed {

Result<std::string, std::string> brotli_compress(std::string_view bytes) {
  // The buffer is sized to the encoder's worst-case bound. A bound of zero means the input is too
  // large to encode.
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  if (out.empty()) return fail(std::string("file too large to compress"));
  std::size_t size = out.size();
  const bool ok = BrotliEncoderCompress(BROTLI_MAX_QUALITY, page_brotli_window_bits, BROTLI_MODE_GENERIC,
                                        bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                                        reinterpret_cast<std::uint8_t*>(out.data()));
  if (!ok) return fail(std::string("brotli compression failed"));
  // Shrinks the buffer to the length the encoder reports.
  out.resize(size);
  return out;
}

}  // namespace vsi::embed
