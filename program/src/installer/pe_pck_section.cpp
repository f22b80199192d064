/*
 * Walks a PE image's headers inside the bytes before the package, namely the DOS header, the PE
 * signature and file header, then the section table, to find a "pck" section whose raw-data
 * pointer lies at most 7 bytes before package_start. Every read goes through read_inside, so a
 * header field pointing past the executable proper gives an empty result and thus no section
 * rather than an error. Only file errors fail.
 */
#include "installer/pe_pck_section.h"

#include <cstring>
#include <vector>

#include "installer/file_reader.h"
#include "installer/little_endian.h"

namespace vsi {
namespace {

constexpr std::uint64_t dos_header_size = 64;
constexpr std::uint64_t pe_offset_field = 0x3C;
constexpr std::uint64_t pe_signature_and_file_header_size = 24;
constexpr std::uint64_t section_header_size = 40;
constexpr std::uint64_t most_padding_before_package = 7;

std::uint16_t get_u16(const std::uint8_t* bytes) {
  // Little-endian, like the other fields read here.
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

using Found = IoResult<std::optional<PePckSection>>;
// Returned for every case where no matching section is found.
const std::optional<PePckSection> none;

// Reads `size` bytes at `position` when they lie within the executable
// proper; an empty result when they do not.
IoResult<std::vector<std::uint8_t>> read_inside(FileReader& in, std::uint64_t limit, std::uint64_t position,
                                                std::uint64_t size) {
  // Written so that position + size cannot wrap; out-of-range requests give an empty vector, not a
  // failure.
  if (position > limit || size > limit - position) return std::vector<std::uint8_t>{};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (auto moved = in.seek_to(position); !moved) return fail(moved.error());
  if (auto read = in.read_exact(bytes.data(), bytes.size()); !read) return fail(read.error());
  return bytes;
}

}  // namespace

Found find_pe_pck_section(FileSystem& fs, FileHandle file, std::uint64_t package_start) {
  FileReader in(fs, file, package_start);
  auto dos = read_inside(in, package_start, 0, dos_header_size);
  if (!dos) return fail(dos.error());
  // Empty means the executable proper is shorter than a DOS header.
  if (dos->empty() || (*dos)[0] != 'M' || (*dos)[1] != 'Z') return none;

  // The 32-bit field at 0x3C gives where the PE signature starts.
  const std::uint64_t pe_position = get_u32(dos->data() + pe_offset_field);
  auto pe = read_inside(in, package_start, pe_position, pe_signature_and_file_header_size);
  if (!pe) return fail(pe.error());
  if (pe->empty() || std::memcmp(pe->data(), "PE\0\0", 4) != 0) return none;
  // After the 4-byte signature and the 2-byte machine field come the section count at 6 and, at
  // 20, the optional header size.
  const std::uint16_t section_count = get_u16(pe->data() + 6);
  const std::uint16_t optional_header_size = get_u16(pe->data() + 20);

  // The section table directly follows the optional header.
  const std::uint64_t table_position = pe_position + pe_signature_and_file_header_size + optional_header_size;
  auto table = read_inside(in, package_start, table_position, section_count * section_header_size);
  if (!table) return fail(table.error());
  // An empty table, from a zero count or a table lying outside the executable proper, leaves the
  // loop at once.
  for (std::uint64_t i = 0; i * section_header_size < table->size(); ++i) {
    const std::uint8_t* section = table->data() + i * section_header_size;
    // In each 40-byte header the name occupies bytes 0 to 7, SizeOfRawData 16 and PointerToRawData
    // 20.
    const std::uint32_t pointer = get_u32(section + 20);
    if (std::memcmp(section, "pck\0\0\0\0\0", 8) == 0 && pointer <= package_start &&
        package_start - pointer <= most_padding_before_package) {
      // The first matching section wins; position 16 of its header is its SizeOfRawData.
      return std::optional<PePckSection>(PePckSection{table_position + i * section_header_size + 16, pointer});
    }
  }
  return none;
}

}  // namespace vsi
