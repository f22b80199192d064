/*
 * Decompresses a whole in-memory Brotli stream. All input is handed over at once, and output is
 * drained through a 64 KiB chunk until the decoder reports success, an error or a need for more
 * input.
 */
#include "pages/brotli_stream.h"

#include <brotli/decode.h>

#include <array>
#include <cstddef>
#include <memory>

namespace vsi {

std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> stream) {
  const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  std::string out;
  std::array<std::uint8_t, 64 * 1024> chunk;
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  for (;;) {
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Each round keeps what the decoder wrote into the chunk before the result is judged.
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Success with input left over means stray bytes follow the stream, so the whole result is
        // refused.
        if (available_in != 0) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the whole stream is here: truncated
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
    return std::nullopt;
  }
}

}  // namespace vsi
