/*
 * Exercises the package reader on fixtures built byte by byte. Each supported format version, base
 * flag and alignment must read back the header and every record's path, offset, size, md5 and
 * flags. Packages the rewrite cannot handle must be refused with no_valid_package_text. Trailers,
 * starts and directories that run past the file must fail with the reader's I/O texts. Helpers
 * build one sample spec, turn a read into a single comparable string, and patch little-endian
 * fields of built bytes in place.
 */
#include <gtest/gtest.h>

#include "installer/install_texts.h"
#include "package_fixture.h"
#include "package_reading.h"

namespace vsi {
namespace {

using test::Bytes;
using test::build_fixture;
using test::FixtureSpec;

// The four sample files carry file flags 0, 1, 0 and 6, so the test can see that flags are read
// per record; the engine minor is 5 for format 3 and later and 3 below.
FixtureSpec sample_spec(std::uint32_t version, std::uint32_t pack_flags) {
  FixtureSpec spec;
  spec.executable = test::pattern_bytes(1001, 9);  // the exporter pads 1 byte by remainder
  spec.format_version = version;
  spec.pack_flags = pack_flags;
  spec.engine_minor = version >= 3 ? 5 : 3;
  spec.engine_patch = 1;
  spec.files = test::sample_files();
  spec.files[1].flags = 1;  // an encrypted file in a plain directory
  spec.files[3].flags = 6;  // removal and delta
  return spec;
}

// Yields "read" on success, so a test that expects an error text fails with a readable message
// instead of needing a separate check.
std::string read_failure(const Bytes& bytes) {
  auto package = test::read_package_of(bytes);
  return package ? std::string("read") : package.error();
}

// Writes value as four little-endian bytes at position; position + 4 must lie within bytes.
void set_u32(Bytes& bytes, std::uint64_t position, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[position + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(PckReader, ReadsEverySupportedFormatAndBase) {
  const struct {
    std::uint32_t version, pack_flags;
    std::uint32_t alignment;
  } cases[] = {{2, 0, 16}, {2, 2, 16}, {2, 2, 32}, {3, 2, 16}, {3, 0, 16}, {4, 2, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE("format " + std::to_string(c.version) + " flags " + std::to_string(c.pack_flags));
    FixtureSpec spec = sample_spec(c.version, c.pack_flags);
    spec.data_alignment = c.alignment;
    const auto fixture = build_fixture(spec);
    auto package = test::read_package_of(fixture.bytes);
    ASSERT_TRUE(package) << package.error();
    EXPECT_EQ(package->start, fixture.package_start);
    // The second header field is 4 in every fixture, and the fourth is the spec's engine_patch of
    // 1.
    EXPECT_EQ(package->header, (PckHeader{c.version, 4, spec.engine_minor, 1, c.pack_flags}));
    ASSERT_EQ(package->entries.size(), spec.files.size());
    for (std::size_t i = 0; i < spec.files.size(); ++i) {
      const PckEntry& entry = package->entries[i];
      EXPECT_EQ(entry.path, spec.files[i].path);
      // The reader stores no data, only the offset, which entry_bytes uses to read the stored
      // bytes back out of the fixture.
      EXPECT_FALSE(entry.data);
      EXPECT_EQ(entry.offset, fixture.data_positions[i]);
      EXPECT_EQ(entry.size, spec.files[i].data.size());
      EXPECT_EQ(entry.md5, spec.files[i].md5);
      EXPECT_EQ(entry.flags, spec.files[i].flags);
      EXPECT_EQ(test::entry_bytes(fixture.bytes, entry), spec.files[i].data);
    }
  }
}

// Each case changes one field of a valid format-2 spec with flags 2, and every case must produce
// the same refusal text.
TEST(PckReader, RefusesPackagesItCannotRewrite) {
  const struct {
    const char* what;
    void (*change)(FixtureSpec&);
  } cases[] = {
      {"format 0", [](FixtureSpec& s) { s.format_version = 0; }},
      {"format 1", [](FixtureSpec& s) { s.format_version = 1; }},
      {"format 5", [](FixtureSpec& s) { s.format_version = 5; }},
      {"format 2^32-1", [](FixtureSpec& s) { s.format_version = 0xFFFFFFFF; }},
      {"encrypted directory", [](FixtureSpec& s) { s.pack_flags = 1; }},
      {"encrypted directory, relative base", [](FixtureSpec& s) { s.pack_flags = 3; }},
      {"sparse bundle", [](FixtureSpec& s) { s.pack_flags = 4; }},
      {"unknown pack flag", [](FixtureSpec& s) { s.pack_flags = 8 | 2; }},
      {"top pack flag", [](FixtureSpec& s) { s.pack_flags = 0x80000000u; }},
      {"header magic of a modified engine", [](FixtureSpec& s) { s.header_magic = 0x43504777; }},
      {"unknown file flag", [](FixtureSpec& s) { s.files[2].flags = 8; }},
  };
  for (const auto& c : cases) {
    FixtureSpec spec = sample_spec(2, 2);
    c.change(spec);
    EXPECT_EQ(read_failure(build_fixture(spec).bytes), no_valid_package_text) << c.what;
  }
}

TEST(PckReader, TrailerFailures) {
  // Too short to hold a trailer: the move before the beginning is refused.
  const std::string short_file = read_failure(Bytes(11, 0));
  // Eleven bytes cannot hold the 12-byte trailer of an 8-byte size and four magic bytes, so the
  // error carries the OS error of the refused move.
  EXPECT_NE(short_file.find(" (os error "), std::string::npos) << short_file;

  Bytes reversed = build_fixture(sample_spec(2, 0)).bytes;
  // Reversing the last four bytes spoils the closing magic, so no package is recognised.
  std::reverse(reversed.end() - 4, reversed.end());
  EXPECT_EQ(read_failure(reversed), no_valid_package_text);

  // Package size 0: the header would be the trailer itself.
  Bytes empty_package = {0, 0, 0, 0, 0, 0, 0, 0, 'G', 'D', 'P', 'C'};
  // A size of 0 followed by the magic is exactly 12 bytes; the header read needs more than that
  // and stops with the short-read text.
  EXPECT_EQ(read_failure(empty_package), "failed to fill whole buffer");
}

TEST(PckReader, PackageStartOutsideTheFile) {
  Bytes bytes = build_fixture(sample_spec(2, 0)).bytes;
  // The 8-byte package size sits just before the four closing magic bytes; set_u32 overwrites only
  // its low half.
  const std::size_t size_position = bytes.size() - 12;
  // A start before the beginning: the move is refused.
  set_u32(bytes, size_position, static_cast<std::uint32_t>(bytes.size()));
  const std::string before = read_failure(bytes);
  EXPECT_NE(before.find(" (os error "), std::string::npos) << before;
  // A start that wraps to just behind the trailer: the header read finds the end.
  set_u32(bytes, size_position, 0xFFFFFFF0u);
  set_u32(bytes, size_position + 4, 0xFFFFFFFFu);
  EXPECT_EQ(read_failure(bytes), "failed to fill whole buffer");
}

TEST(PckReader, DirectoryRunningOutOfTheFile) {
  for (const std::uint32_t version : {2u, 3u}) {
    SCOPED_TRACE(version);
    const auto fixture = build_fixture(sample_spec(version, 2));
    // Format 2 puts the file count after the magic (4), five 4-byte header fields (20), the 8-byte
    // file base and 64 reserved bytes: 4 + 20 + 8 + 64 = 96. Format 3 and later instead store the
    // directory's offset from the package start in the 8-byte field at byte 32.
    const std::uint64_t count_position =
        version == 2 ? fixture.package_start + 96
                     : fixture.package_start + test::le_field(fixture.bytes, fixture.package_start + 32, 8);
    Bytes more_records = fixture.bytes;
    // The sample has four records, so a count of five makes the reader run off the end while
    // reading the fifth.
    set_u32(more_records, count_position, 5);
    EXPECT_EQ(read_failure(more_records), "failed to fill whole buffer");
    Bytes huge_count = fixture.bytes;
    // The largest 32-bit count must end in the same short-read text.
    set_u32(huge_count, count_position, 0xFFFFFFFFu);
    EXPECT_EQ(read_failure(huge_count), "failed to fill whole buffer");
    Bytes huge_path = fixture.bytes;
    // The first record's path length follows the count; 2^32 − 1 bytes of path run past the end.
    set_u32(huge_path, count_position + 4, 0xFFFFFFFFu);
    EXPECT_EQ(read_failure(huge_path), "failed to fill whole buffer");
  }
}

// raw_path_field sets the stored bytes exactly, so cases can have no terminator, padding NULs
// only, no bytes at all, or an invalid byte.
TEST(PckReader, PathFieldsAsStored) {
  const struct {
    Bytes field;
    std::string path;
  } cases[] = {
      {Bytes{'r', 'e', 's', ':', '/', '/', 'a', '.', 'p', 'n', 'g', 0}, "res://a.png"},
      {Bytes{'a', 0, 'b'}, std::string("a\0b", 3)},
      {Bytes(8, 0), ""},
      {Bytes{}, ""},
      {Bytes{'a', 0xFF, 'b', 0}, "a\xEF\xBF\xBD" "b"},
  };
  FixtureSpec spec = sample_spec(2, 0);
  // Sizes the file list to the five cases, so each case's field lands in its own record.
  spec.files.resize(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) spec.files[i].raw_path_field = cases[i].field;
  auto package = test::read_package_of(build_fixture(spec).bytes);
  ASSERT_TRUE(package) << package.error();
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(package->entries[i].path, cases[i].path) << i;
}

TEST(PckReader, KeepsDuplicatesAndEmptyDirectories) {
  FixtureSpec spec = sample_spec(2, 2);
  spec.files[2].path = spec.files[0].path;
  auto package = test::read_package_of(build_fixture(spec).bytes);
  ASSERT_TRUE(package) << package.error();
  ASSERT_EQ(package->entries.size(), 4u);
  // Two records with one path are both kept, each with its own offset.
  EXPECT_EQ(package->entries[0].path, package->entries[2].path);
  EXPECT_NE(package->entries[0].offset, package->entries[2].offset);

  // A directory with no records reads as an empty list, not as an error.
  spec.files.clear();
  auto empty = test::read_package_of(build_fixture(spec).bytes);
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty->entries.empty());
}

}  // namespace
}  // namespace vsi
