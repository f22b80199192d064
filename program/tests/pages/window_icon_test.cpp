// Decoding the window icon from the first image of an ICO file.
#include "window_icon.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vsi::embed {
namespace {

// Builds a width × height RGBA PNG in memory with libpng's simplified API. Red is the pixel index
// cut to a byte, so pixel 5 has red 5. Green and blue are fixed, and alpha is the given value.
std::string png_of(int width, int height, std::uint8_t alpha) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<std::uint8_t>(i / 4);
    rgba[i + 1] = 0x40;
    rgba[i + 2] = 0x2A;
    rgba[i + 3] = alpha;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call, with a null buffer, only reports the needed size; the second writes into a
  // buffer that large, and resize trims to the size written.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// Appends the low bytes of value, least significant first; 0x0120 over two bytes gives 0x20, then
// 0x01.
void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An ICO file of the given images, in order.
std::string ico_of(const std::vector<std::string>& images) {
  std::string out;
  put_le(out, 0, 2);
  put_le(out, 1, 2);
  put_le(out, static_cast<std::uint32_t>(images.size()), 2);
  // Image data starts after the 6-byte header and one 16-byte entry per image; with two images the
  // first starts at 38.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const std::string& image : images) {
    out += std::string("\x20\x20\x00\x00", 4);
    put_le(out, 1, 2);
    put_le(out, 32, 2);
    // Each entry's size and offset let a decoder find its image; offset then advances past it.
    put_le(out, static_cast<std::uint32_t>(image.size()), 4);
    put_le(out, offset, 4);
    offset += static_cast<std::uint32_t>(image.size());
  }
  for (const std::string& image : images) out += image;
  return out;
}

TEST(WindowIcon, DecodesTheFirstImageToRgba) {
  // The first image is 32 × 32 and opaque; the second, 16 × 16 and nearly transparent, must be
  // ignored.
  const auto rgba = decode_window_icon(ico_of({png_of(32, 32, 0xFF), png_of(16, 16, 0x10)}));
  ASSERT_TRUE(rgba.ok()) << rgba.error();
  ASSERT_EQ(rgba->size(), 4096u);
  // Byte 4 × 5 = 20 is pixel 5's red; pixel 5 lies in the top row, so reading 5 there also shows
  // the rows are not flipped.
  EXPECT_EQ((*rgba)[4 * 5], 5);  // red of pixel 5, rows top to bottom
  EXPECT_EQ((*rgba)[4 * 5 + 1], 0x40);
  EXPECT_EQ((*rgba)[4 * 5 + 3], 0xFF);
}

// Each case names text the decoder's error message must contain.
TEST(WindowIcon, RefusesWhatIsNotA32By32PngFirst) {
  struct Case {
    std::string_view name;
    std::string ico;
    std::string_view says;
  };
  std::string outside = ico_of({png_of(32, 32, 0xFF)});
  // Dropping the last byte leaves the entry pointing past the end of the file.
  outside.resize(outside.size() - 1);
  std::string broken = ico_of({png_of(32, 32, 0xFF)});
  // The image starts at 22 (6 + 16), and a PNG's header data starts 16 bytes in, so +20 flips bits
  // in the height field and the chunk no longer matches its CRC.
  broken[22 + 20] ^= 0x55;  // damage the header chunk
  for (const Case& c : std::vector<Case>{
           {"first_image_16", ico_of({png_of(16, 16, 0xFF), png_of(32, 32, 0xFF)}), "must be 32 x 32"},
           {"first_image_256", ico_of({png_of(256, 256, 0xFF)}), "not 256 x 256"},
           {"not_png", ico_of({std::string(40, 'B')}), "not a PNG"},
           {"no_images", ico_of({}), "not an ICO"},
           {"not_ico", "GIF89a", "not an ICO"},
           {"image_outside", outside, "outside the file"},
           {"damaged_png", broken, "cannot"},
       }) {
    const auto rgba = decode_window_icon(c.ico);
    ASSERT_FALSE(rgba.ok()) << c.name;
    EXPECT_NE(rgba.error().find(c.says), std::string::npos) << c.name << ": " << rgba.error();
  }
}

// VSI_PROGRAM_ICON is a macro holding the icon file's path; every pixel of the decoded icon must
// be fully opaque.
TEST(WindowIcon, ProgramIconGivesAnOpaqueWindowIcon) {
  std::ifstream in(VSI_PROGRAM_ICON, std::ios::binary);
  const std::string ico((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto rgba = decode_window_icon(ico);
  ASSERT_TRUE(rgba.ok()) << rgba.error();
  for (std::size_t i = 3; i < rgba->size(); i += 4) ASSERT_EQ((*rgba)[i], 0xFF) << "pixel " << i / 4;
}

}  // namespace
}  // namespace vsi::embed
