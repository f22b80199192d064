/*
 * Builds a small PE32+ image byte by byte. It writes an "MZ" header with the PE offset at 0x3C,
 * the COFF and optional headers and two section headers. These are padded to the 0x200 file
 * alignment and followed by pseudo-random .text bytes and 0x200 zero bytes for "pck".
 * pck_section_header walks any file's section table to find the header named "pck".
 * find_pck_section reads that header's raw size and pointer, and point_pck_section rewrites them,
 * so tests can build or check what embedding a package does to that header.
 */
#include "pe_builder.h"

#include <algorithm>
#include <string_view>

namespace vsi::test {
namespace {

constexpr std::uint32_t kPeHeaderAt = 0x80;
constexpr std::uint32_t kOptionalHeaderSize = 240;  // PE32+ with 16 data directories
constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kSectionHeaderSize = 40;

struct Section {
  const char* name;
  std::uint32_t virtual_size, virtual_address, raw_size, raw_pointer, characteristics;
};

// Writes the optional header fields in PE32+ order, 240 bytes in all. Only the .text size and the
// image size vary, and the data directories are 16 zeroed 8-byte entries.
void put_optional_header(Bytes& out, std::uint32_t text_size, std::uint32_t image_size) {
  put_u16(out, 0x20B);  // PE32+
  put_u16(out, 0x0E);   // linker version
  put_u32(out, text_size);
  put_u32(out, 0);
  put_u32(out, 0);
  put_u32(out, kSectionAlignment);  // entry point
  put_u32(out, kSectionAlignment);  // base of code
  put_u64(out, 0x140000000);        // image base
  put_u32(out, kSectionAlignment);
  put_u32(out, kFileAlignment);
  // Major and minor versions of the OS, the image and the subsystem, in that order: 6.0, 0.0 and
  // 6.0.
  for (std::uint16_t version : {6, 0, 0, 0, 6, 0}) {
    put_u16(out, version);
  }
  put_u32(out, 0);
  put_u32(out, image_size);
  put_u32(out, kFileAlignment);  // size of headers
  put_u32(out, 0);               // checksum
  put_u16(out, 2);               // Windows GUI
  put_u16(out, 0x8160);          // DLL characteristics
  // Stack reserve and commit, then heap reserve and commit.
  for (std::uint64_t reserve : {0x100000, 0x1000, 0x100000, 0x1000}) {
    put_u64(out, reserve);
  }
  // Loader flags, then the count of data directories that follow.
  put_u32(out, 0);
  put_u32(out, 16);
  put_zeros(out, 16 * 8);
}

void put_section_header(Bytes& out, const Section& section) {
  Bytes name;
  put_text(name, section.name);
  // The name is cut or zero-padded to the 8-byte field, so an 8-character name has no terminator.
  name.resize(8);
  put_bytes(out, name);
  // The two zeros are the relocation and line-number table pointers.
  for (std::uint32_t value : {section.virtual_size, section.virtual_address, section.raw_size,
                              section.raw_pointer, 0u, 0u}) {
    put_u32(out, value);
  }
  put_u32(out, 0);  // relocation and line-number counts
  put_u32(out, section.characteristics);
}

// Where the "pck" section header stands, or 0.
std::size_t pck_section_header(std::span<const std::uint8_t> exe) {
  auto pe_at = get_le(exe, 0x3C, 4);
  // Any header read that gives nothing ends the search with 0. Offset 0 can never be a real
  // header, because the "MZ" bytes stand there.
  if (exe.size() < 2 || exe[0] != 'M' || exe[1] != 'Z' || !pe_at) {
    return 0;
  }
  auto count = get_le(exe, *pe_at + 6, 2);
  auto optional_size = get_le(exe, *pe_at + 20, 2);
  if (!count || !optional_size) {
    return 0;
  }
  // The table starts after the 4-byte signature, the 20-byte COFF header and the optional header
  // whose size the file states. For windows_executable that is 0x80 + 24 + 240 = 0x188.
  const std::uint64_t table = *pe_at + 24 + *optional_size;
  for (std::uint64_t i = 0; i < *count; ++i) {
    const std::uint64_t at = table + i * kSectionHeaderSize;
    // Only a name whose first four bytes are "pck" and a NUL matches, so "pckx" does not. The
    // whole 40-byte header must lie inside the file, which lets find_pck_section read its fields.
    if (at + kSectionHeaderSize <= exe.size() && std::equal(exe.begin() + at, exe.begin() + at + 4, "pck\0")) {
      return at;
    }
  }
  return 0;
}

}  // namespace

Bytes windows_executable(std::size_t text_size) {
  const auto text_bytes = static_cast<std::uint32_t>(text_size);
  // Rounds up to the section alignment: 0x10000 stays 0x10000, while 0x10001 becomes 0x11000. The
  // pck section's virtual address follows that span.
  const std::uint32_t text_span = (text_bytes + kSectionAlignment - 1) / kSectionAlignment * kSectionAlignment;
  const Section text{".text", text_bytes, kSectionAlignment, text_bytes, kFileAlignment, 0x60000020};
  // The pck raw data begins right after .text's raw bytes, at 0x200 + text_bytes, with a raw size
  // of 0x200 and a virtual size of 8.
  const Section pck{"pck", 8, kSectionAlignment + text_span, kFileAlignment, kFileAlignment + text_bytes,
                    0x40000040};
  Bytes exe;
  put_text(exe, "MZ");
  put_zeros(exe, 0x3C - exe.size());
  put_u32(exe, kPeHeaderAt);
  put_zeros(exe, kPeHeaderAt - exe.size());
  put_text(exe, std::string_view("PE\0\0", 4));
  put_u16(exe, 0x8664);  // x86-64
  put_u16(exe, 2);       // sections
  // A fixed time-date stamp keeps the output identical from call to call.
  put_u32(exe, 0x5F5E1000);
  put_u64(exe, 0);       // no symbols
  put_u16(exe, kOptionalHeaderSize);
  put_u16(exe, 0x22);    // executable, large-address aware
  // The image size covers the header page, the .text span and one page for pck: 0x1000 + 0x10000 +
  // 0x1000 = 0x12000 for the default size.
  put_optional_header(exe, text_bytes, pck.virtual_address + kSectionAlignment);
  put_section_header(exe, text);
  put_section_header(exe, pck);
  // The headers end at 0x188 + 2 * 40 = 0x1D8 and are zero-padded up to 0x200.
  put_zeros(exe, kFileAlignment - exe.size());
  // A linear congruential generator with a fixed seed, whose top byte is kept each step. Every
  // call yields the same .text bytes.
  std::uint32_t state = 0x2545F491;
  for (std::uint32_t i = 0; i < text_bytes; ++i) {
    state = state * 1664525 + 1013904223;
    exe.push_back(static_cast<std::uint8_t>(state >> 24));
  }
  put_zeros(exe, kFileAlignment);
  return exe;
}

std::optional<PckSection> find_pck_section(std::span<const std::uint8_t> exe) {
  const std::size_t at = pck_section_header(exe);
  if (at == 0) {
    return std::nullopt;
  }
  return PckSection{static_cast<std::uint32_t>(*get_le(exe, at + 16, 4)),
                    static_cast<std::uint32_t>(*get_le(exe, at + 20, 4))};
}

bool point_pck_section(Bytes& exe, std::size_t embedded_at) {
  const std::size_t header = pck_section_header(exe);
  if (header == 0) return false;
  // VirtualSize (at +8) becomes 8. The raw size becomes the bytes from embedded_at to the end, and
  // the raw pointer becomes embedded_at. A 0x10400-byte file with the package at 0x10200 gets size
  // 0x200 and pointer 0x10200.
  patch_le(exe, header + 8, 8, 4);
  patch_le(exe, header + 16, exe.size() - embedded_at, 4);
  patch_le(exe, header + 20, embedded_at, 4);
  return true;
}

}  // namespace vsi::test
