// The compiled-in page files, their script digests and the window icon.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vsi {

// Page path ("/index.html") → one Brotli stream of the file.
struct PageFile {
  std::string_view path;
  std::span<const std::uint8_t> brotli;
};

enum class DigestKind { script, style };

struct PageDigest {
  std::string_view page_path;  // the key form of PageFiles
  DigestKind kind;
  std::string_view source;     // "'sha256-" + base64 + "'", 53 characters
};

struct PageTables {
  std::span<const PageFile> files;
  std::span<const PageDigest> digests;        // PageScriptDigests
  std::span<const PageDigest> every_page;     // digests for every HTML page (empty here)
};

// The tables built from src/ (generated at build time).
const PageTables& page_tables();

// The window icon: 32 × 32 RGBA, rows top to bottom (4,096 bytes).
std::span<const std::uint8_t> window_icon_rgba();
inline constexpr int window_icon_width = 32;
inline constexpr int window_icon_height = 32;

}  // namespace vsi
