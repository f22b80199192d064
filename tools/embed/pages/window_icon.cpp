/*
 * Reads the ICO header and the first directory entry, checks that the image lies within the file
 * and is a PNG, and decodes it with libpng's simplified API. The size is checked before the RGBA
 * pixels are produced.
 */
#include "window_icon.h"

#include <png.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace vsi::embed {
namespace {

// Little-endian over `width` bytes, so the bytes 01 02 give 0x0201. The caller must make sure at +
// width stays within `bytes`.
std::uint32_t read_le(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

constexpr std::string_view png_signature = "\x89PNG\r\n\x1A\n";

}  // namespace

Result<std::vector<std::uint8_t>, std::string> decode_window_icon(std::string_view ico) {
  constexpr std::size_t header_size = 6, entry_size = 16;
  // The 6-byte header must read reserved 0, type 1 and a nonzero image count, and at least one
  // 16-byte entry must follow it.
  if (ico.size() < header_size + entry_size || read_le(ico, 0, 2) != 0 || read_le(ico, 2, 2) != 1 ||
      read_le(ico, 4, 2) == 0) {
    return fail(std::string("the icon file is not an ICO file with at least one image"));
  }
  // Within the first entry, bytes 8 to 11 hold the image size and bytes 12 to 15 hold its offset.
  const std::size_t size = read_le(ico, header_size + 8, 4);
  const std::size_t offset = read_le(ico, header_size + 12, 4);
  // Written this way so that offset + size cannot wrap around.
  if (offset > ico.size() || size > ico.size() - offset) {
    return fail(std::string("the icon file's first image lies outside the file"));
  }
  const std::string_view image = ico.substr(offset, size);
  if (!image.starts_with(png_signature)) return fail(std::string("the icon file's first image is not a PNG"));

  png_image png;
  // The simplified API requires a zeroed png_image whose version is set before begin_read.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, image.data(), image.size())) {
    return fail("the icon file's first image cannot be read: " + std::string(png.message));
  }
  if (png.width != window_icon_size || png.height != window_icon_size) {
    const std::string found = std::to_string(png.width) + " x " + std::to_string(png.height);
    png_image_free(&png);
    return fail("the icon file's first image must be 32 x 32 (the window icon), not " + found);
  }
  png.format = PNG_FORMAT_RGBA;
  // With RGBA, PNG_IMAGE_SIZE is 32 × 32 × 4 = 4,096 bytes.
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means tightly packed rows from top to bottom.
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
    const std::string message = png.message;
    png_image_free(&png);
    return fail("the icon file's first image cannot be decoded: " + message);
  }
  return rgba;
}

}  // namespace vsi::embed
