// Feeds arbitrary files to the package reader. Any crash, leak, sanitizer
// report or broken promise below is a finding:
// - a reading that succeeds describes a package inside the file, with no
//   more records than the file can hold, each path valid UTF-8 without a
//   trailing NUL and no replacement bytes;
// - reads that deliver the file a few bytes at a time give the same result
//   as reads that deliver all that is asked for;
// - the "pck" section looked up in front of a package read points at that
//   package and lies in front of it.
// Allocations beyond what the file can justify are caught by libFuzzer's
// -malloc_limit_mb (tools/test/fuzz.sh).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "installer/pck_reader.h"
#include "installer/pe_pck_section.h"
#include "memory_file_system.h"
#include "utf8_check.h"

namespace {

using vsi::PckEntry;
using vsi::PckPackage;

void require(bool promise) {
  if (!promise) std::abort();
}

vsi::Result<PckPackage, std::string> read(std::span<const std::uint8_t> file, std::size_t read_limit) {
  vsi::test::MemoryFileSystem fs(read_limit);
  fs.put("game.exe", file);
  return vsi::read_package(fs, *fs.open_read("game.exe"), file.size());
}

bool same_entry(const PckEntry& a, const PckEntry& b) {
  return a.path == b.path && a.data == b.data && a.offset == b.offset && a.size == b.size && a.md5 == b.md5 &&
         a.flags == b.flags;
}

bool same_package(const PckPackage& a, const PckPackage& b) {
  if (a.start != b.start || !(a.header == b.header) || a.entries.size() != b.entries.size()) return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    if (!same_entry(a.entries[i], b.entries[i])) return false;
  }
  return true;
}

void check_package(const PckPackage& package, std::uint64_t length) {
  require(package.start < length);
  require(package.entries.size() <= length / vsi::pck_record_fixed_size);
  for (const PckEntry& entry : package.entries) {
    require(!entry.data.has_value());
    require(vsi::fuzz::valid_utf8(entry.path));
    require(entry.path.empty() || entry.path.back() != '\0');
  }
}

void check_pe_section(std::span<const std::uint8_t> file, std::uint64_t package_start) {
  vsi::test::MemoryFileSystem fs;
  fs.put("game.exe", file);
  auto found = vsi::find_pe_pck_section(fs, *fs.open_read("game.exe"), package_start);
  if (!found || !found->has_value()) return;
  const vsi::PePckSection& section = **found;
  require(section.raw_data_pointer <= package_start && package_start - section.raw_data_pointer <= 7);
  require(section.raw_size_position + 4 <= package_start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  auto whole = read(file, SIZE_MAX);
  if (whole) {
    check_package(*whole, size);
    check_pe_section(file, whole->start);
  } else {
    require(!whole.error().empty());
  }
  // Short reads: 1 to 7 bytes at a time, chosen by the file's length.
  auto piecemeal = read(file, 1 + size % 7);
  require(whole.ok() == piecemeal.ok());
  require(whole ? same_package(*whole, *piecemeal) : whole.error() == piecemeal.error());
  return 0;
}
