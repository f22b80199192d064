/*
 * Emits C++ source text. It has extern declarations for the icon and for each file blob, then
 * page_files and page_script_digests arrays in the order given. It ends with page_tables(), which
 * returns a function-local static PageTables, and window_icon_rgba(), a span over the icon bytes.
 */
#include "tables_source.h"

#include <sstream>

#include "incbin_writer.h"

namespace vsi::embed {

std::string page_tables_source(const std::vector<EmbeddedPageFile>& files,
                               const std::vector<EmbeddedScriptDigest>& digests,
                               const std::string& icon_symbol) {
  std::ostringstream s;
  s << "// Generated at build time from the page directory and the icon file.\n"
       "#include <cstdint>\n"
       "#include <span>\n\n"
       "#include \"pages/page_tables.h\"\n\n";
  s << "extern \"C\" const std::uint8_t " << icon_symbol << "[];\n";
  for (const EmbeddedPageFile& file : files) s << "extern \"C\" const std::uint8_t " << file.symbol << "[];\n";
  s << "\nnamespace vsi {\nnamespace {\n\n";
  // An empty list emits no array, and the table below gets "{}" in its place.
  if (!files.empty()) {
    s << "const PageFile page_files[] = {\n";
    for (const EmbeddedPageFile& file : files) {
      // Each entry holds the key literal, the blob symbol and the stream's byte size, for example
      // {"/index.html", {vsi_page_file_0, 1234u}}.
      s << "    {" << cpp_string_literal(file.key) << ", {" << file.symbol << ", " << file.size << "u}},\n";
    }
    s << "};\n\n";
  }
  if (!digests.empty()) {
    s << "const PageDigest page_script_digests[] = {\n";
    for (const EmbeddedScriptDigest& digest : digests) {
      s << "    {" << cpp_string_literal(digest.key) << ", DigestKind::script, "
        << cpp_string_literal(digest.source) << "},\n";
    }
    s << "};\n\n";
  }
  s << "}  // namespace\n\n"
       "const PageTables& page_tables() {\n"
       "  static const PageTables tables{\n"
    << "      " << (files.empty() ? "{}" : "page_files") << ",\n"
    << "      " << (digests.empty() ? "{}" : "page_script_digests") << ",\n"
    << "      {},  // no digests for every page\n"
       "  };\n"
       "  return tables;\n"
       "}\n\n"
       "std::span<const std::uint8_t> window_icon_rgba() {\n"
       "  return {" << icon_symbol << ", std::size_t{window_icon_width} * window_icon_height * 4};\n"
       "}\n\n"
       "}  // namespace vsi\n";
  return s.str();
}

}  // namespace vsi::embed
