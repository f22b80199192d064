/*
 * Gives each distinct content, keyed by size and SHA-256, one blob named vsi_payload_blob_N in
 * first-use order. It then emits C++ with an extern declaration per blob and a kCatalogue entry
 * per listed file: path, blob span, digest and the two timestamps. kInstallFiles lists every path
 * in the same order.
 */
#include "catalogue_source.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <utility>

namespace vsi::embed {
namespace {

// Produces text such as {0x00,0x1f,…}. The 8-byte buffer fits ",0xff" plus its NUL.
std::string byte_list(const std::array<std::uint8_t, 32>& bytes) {
  std::string out = "{";
  char hex[8];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%s0x%02x", i == 0 ? "" : ",", bytes[i]);
    out += hex;
  }
  return out + "}";
}

std::string string_view_literal(const std::string& text) {
  // The explicit length keeps an embedded zero byte, written as \000, inside the view.
  return "std::string_view{" + cpp_string_literal(text) + ", " + std::to_string(text.size()) + "}";
}

}  // namespace

CatalogueSource catalogue_source(const std::vector<ListedFile>& files) {
  CatalogueSource out;
  std::map<std::pair<std::uint64_t, std::array<std::uint8_t, 32>>, std::string> symbol_of_content;
  std::vector<std::string> symbols;
  for (const ListedFile& file : files) {
    // try_emplace inserts only when the key is new. For files A, B and A′, where A′ has A's bytes,
    // the blobs are 0 and 1 and the symbols are 0, 1 and 0.
    auto [it, added] = symbol_of_content.try_emplace({file.size, file.sha256});
    if (added) {
      it->second = "vsi_payload_blob_" + std::to_string(out.blobs.size());
      out.blobs.push_back({it->second, file.source});
    }
    // `symbols` runs parallel to `files` by index, and the catalogue loop below reads it that way.
    symbols.push_back(it->second);
  }

  std::ostringstream s;
  s << "// Generated at build time from payload/: the carried files and the install list.\n"
       "#include \"payload/payload.h\"\n\n"
       "extern \"C\" {\n";
  for (const BlobToEmbed& blob : out.blobs) s << "extern const unsigned char " << blob.symbol << "[];\n";
  s << "}\n\n"
       "namespace vsi {\n"
       "namespace {\n\n"
       "constexpr PayloadFile kCatalogue[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    const ListedFile& file = files[i];
    s << "    {" << string_view_literal(file.path) << ",\n"
      << "     {" << symbols[i] << ", " << file.size << "u},\n"
      << "     " << byte_list(file.sha256) << ",\n"
      << "     " << file.modified << "u, " << file.created << "u},\n";
  }
  s << "};\n\n"
       "constexpr std::string_view kInstallFiles[] = {\n";
  for (const ListedFile& file : files) s << "    " << string_view_literal(file.path) << ",\n";
  s << "};\n\n"
       "}  // namespace\n\n"
       "std::span<const PayloadFile> payload_catalogue() { return kCatalogue; }\n"
       "std::span<const std::string_view> install_files() { return kInstallFiles; }\n\n"
       "}  // namespace vsi\n";
  out.cpp = s.str();
  return out;
}

}  // namespace vsi::embed
