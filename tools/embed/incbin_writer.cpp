/*
 * Generates build-time files: an assembler text that places each blob's bytes between a global
 * start symbol and a global `_end` symbol, a C++ string literal for arbitrary bytes, and a writer
 * that leaves unchanged output untouched. write_incbin_assembly builds its whole text in memory
 * and then hands it to write_if_changed, as the other generators do with their sources.
 */
#include "incbin_writer.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace vsi::embed {
namespace {

// Quotes a path for .incbin by escaping only double quotes and backslashes, so a"b becomes "a\"b";
// the caller passes generic_string(), whose separators are "/".
std::string assembler_quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

bool write_incbin_assembly(const std::filesystem::path& assembly,
                           const std::vector<BlobToEmbed>& blobs,
                           std::string& error) {
  std::ostringstream s;
  // The preamble depends on the C preprocessor, which .S files go through, to choose .rdata with
  // "dr" flags on Windows, and .rodata plus an ELF @object type elsewhere.
  s << "// Generated at build time: embedded files, byte for byte.\n"
       "#if defined(_WIN32)\n"
       "#define VSI_SECTION .section .rdata,\"dr\"\n"
       "#define VSI_TYPE(sym)\n"
       "#else\n"
       "#define VSI_SECTION .section .rodata\n"
       "#define VSI_TYPE(sym) .type sym, @object\n"
       "#endif\n";
  for (const BlobToEmbed& blob : blobs) {
    // Each blob is 16-byte aligned. `_end` labels the byte right after the data, and the trailing
    // zero byte gives that label a byte inside the section. The absolute path keeps .incbin
    // independent of the assembler's working directory.
    s << "VSI_SECTION\n"
         ".balign 16\n"
         ".globl " << blob.symbol << "\n"
         "VSI_TYPE(" << blob.symbol << ")\n"
      << blob.symbol << ":\n"
         ".incbin " << assembler_quoted(std::filesystem::absolute(blob.file).generic_string()) << "\n"
         ".globl " << blob.symbol << "_end\n"
      << blob.symbol << "_end:\n"
         ".byte 0\n";
  }
  // On ELF targets this note marks the stack as non-executable, so the object does not ask the
  // linker for an executable stack.
  s << "#if !defined(_WIN32)\n"
       ".section .note.GNU-stack,\"\",@progbits\n"
       "#endif\n";
  return write_if_changed(assembly, s.str(), error);
}

std::string cpp_string_literal(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      // An octal escape never swallows a following digit beyond three.
      out += '\\';
      // The digits take the top two bits, then the middle three, then the low three, so byte 255
      // becomes \377.
      out += static_cast<char>('0' + ((c >> 6) & 7));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    }
  }
  out += '"';
  return out;
}

// The old file is read whole and compared. On a match it returns true without writing, so its
// timestamp stays. A missing or unreadable file falls through to the write. create_directories is
// the throwing overload, and the stream state is checked only after close() has flushed.
bool write_if_changed(const std::filesystem::path& path, const std::string& contents, std::string& error) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == contents) return true;
    }
  }
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace vsi::embed
