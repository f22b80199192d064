// Writes an assembler file that embeds files byte for byte with .incbin, so
// that large binaries are linked in without being compiled as source text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vsi::embed {

struct BlobToEmbed {
  std::string symbol;             // the C++ name: extern "C" const unsigned char symbol[];
  std::filesystem::path file;     // the bytes to embed
};

// Writes `assembly` (a .S file) defining, for every blob, the symbol of its
// first byte and `<symbol>_end` behind its last, in a read-only section of
// the target's object format (ELF or PE/COFF). Returns false with a message
// on failure.
bool write_incbin_assembly(const std::filesystem::path& assembly,
                           const std::vector<BlobToEmbed>& blobs,
                           std::string& error);

// A C++ string literal for arbitrary bytes (used for paths in generated code).
std::string cpp_string_literal(const std::string& bytes);

// Writes `contents` to `path` only when it differs from what is there, so
// that an unchanged generated file does not trigger a rebuild.
bool write_if_changed(const std::filesystem::path& path, const std::string& contents, std::string& error);

}  // namespace vsi::embed
