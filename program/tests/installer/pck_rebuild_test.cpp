/*
 * Tests the rebuild that writes a source executable followed by a new package. plan_rebuild checks
 * and lays out the package against the open source file, then write_rebuilt_executable copies the
 * executable proper and writes header, directory, data and trailer into a newly created file. A
 * hand-built worked example is compared byte for byte. The other tests cover path and trailer
 * padding, positions of empty files, reading back what was written, how flags travel, game data
 * lying outside the source, the PE section size on Windows executables, and the refusal of sizes
 * that cannot be recorded.
 */
#include <gtest/gtest.h>

#include "installer/pck_rebuild.h"
#include "package_fixture.h"
#include "package_reading.h"
#include "temp_folder.h"

namespace vsi {
namespace {

using test::Bytes;

// Rebuilds `package` read from (or describing) `source` into a new file.
Result<Bytes, FileError> rebuild(const Bytes& source, const PckPackage& package) {
  // Writes source into a temporary folder and rebuilds it into a second file there; each failing
  // step returns its FileError, and the plan is made before the output file is created.
  test::TempFolder folder;
  const std::string source_path = folder.file("game.exe");
  const std::string out_path = folder.file("game.exe.tmp");
  test::write_file_bytes(source_path, source);
  FileSystem& fs = platform_file_system();
  auto in = fs.open_read(source_path);
  if (!in) return fail(in.error());
  ScopedFile executable(fs, *in);
  auto plan = plan_rebuild(fs, executable.get(), package);
  if (!plan) return fail(plan.error());
  auto created = fs.create_new(out_path);
  if (!created) return fail(created.error());
  ScopedFile out(fs, *created);
  if (auto written = write_rebuilt_executable(fs, executable.get(), out.get(), package, *plan); !written)
    return fail(written.error());
  // The output is closed before its bytes are read back.
  out.close();
  return test::read_file_bytes(out_path);
}

// Appends value as width little-endian bytes, the encoding of every numeric field in the expected
// package.
void put(Bytes& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
void append(Bytes& out, const std::string& more) { out.insert(out.end(), more.begin(), more.end()); }
void zeros(Bytes& out, std::size_t count) { out.resize(out.size() + count, 0); }

// Sixteen consecutive byte values starting at seed, so the md5s of A and B differ and can be told
// apart.
Bytes md5_of(std::uint8_t seed) {
  Bytes md5(16);
  for (std::size_t i = 0; i < 16; ++i) md5[i] = static_cast<std::uint8_t>(seed + i);
  return md5;
}

// The example of an executable proper of 1,000 bytes and two entries: A (a
// 12-byte path, 5 bytes of replacement data) and B (a 14-byte path, 100
// bytes of the game's).
struct WorkedExample {
  Bytes source;
  PckPackage package;
  Bytes a_data = test::pattern_bytes(5, 1);
  Bytes b_data = test::pattern_bytes(100, 2);

  explicit WorkedExample(PckHeader header) {
    // The executable proper fills bytes 0 to 999, and B's 100 bytes follow at offset 1000, inside
    // the old package region that starts there.
    source = test::pattern_bytes(1000, 3);
    source[0] = 0;  // not a PE file
    append(source, b_data);
    package.start = 1000;
    package.header = header;
    PckEntry a;
    a.path = "res://a.text";
    a.data = a_data;
    a.size = 5;
    std::copy_n(md5_of(0x10).begin(), 16, a.md5.begin());
    a.flags = 0;
    PckEntry b;
    b.path = "res://bb.data";
    b.path += 'x';
    b.offset = 1000;
    b.size = 100;
    std::copy_n(md5_of(0x20).begin(), 16, b.md5.begin());
    package.entries = {a, b};
  }
};

TEST(PckRebuild, WorkedExampleByteForByte) {
  const struct {
    std::uint32_t version, pack_flags;
    std::uint64_t file_base;
  } cases[] = {{2, 2, 216}, {2, 0, 1216}, {3, 2, 216}, {4, 0, 216}};
  for (const auto& c : cases) {
    SCOPED_TRACE("format " + std::to_string(c.version) + " flags " + std::to_string(c.pack_flags));
    WorkedExample example(PckHeader{c.version, 4, 3, 2, c.pack_flags});
    ASSERT_EQ(example.package.entries[0].path.size(), 12u);
    ASSERT_EQ(example.package.entries[1].path.size(), 14u);

    Bytes expected(example.source.begin(), example.source.begin() + 1000);
    append(expected, std::string("GDPC"));
    for (std::uint32_t field : {c.version, 4u, 3u, 2u, c.pack_flags}) put(expected, field, 4);
    put(expected, c.file_base, 8);
    if (c.version >= 3) put(expected, 104, 8);  // the directory follows the header
    zeros(expected, 64);
    // The directory holds the count 2, then for each record a 4-byte path length, the path, an
    // 8-byte offset, an 8-byte size, the 16-byte md5 and 4-byte flags.
    put(expected, 2, 4);
    put(expected, 12, 4);
    append(expected, example.package.entries[0].path);
    // A comes first, so its offset from the data start is 0.
    put(expected, 0, 8);
    put(expected, 5, 8);
    append(expected, md5_of(0x10));
    put(expected, 0, 4);
    // B's 14-byte path is stored as 16 bytes with two zeros, and its length field gives the padded
    // 16.
    put(expected, 16, 4);
    append(expected, example.package.entries[1].path);
    zeros(expected, 2);
    // B starts after A's 5 bytes rounded up to 16.
    put(expected, 16, 8);
    put(expected, 100, 8);
    append(expected, md5_of(0x20));
    put(expected, 0, 4);
    // The format 2 header is 96 bytes, 8 fewer than the 104 of format 3 and later; 8 zeros bring
    // both to 216 directory bytes, so data begins at 1216, a multiple of 16.
    if (c.version == 2) zeros(expected, 8);
    ASSERT_EQ(expected.size(), 1216u);
    append(expected, example.a_data);
    // Each file's data is padded to a multiple of 16: 5 + 11 = 16 and 100 + 12 = 112, giving 1216
    // + 128 = 1344.
    zeros(expected, 11);
    append(expected, example.b_data);
    zeros(expected, 12);
    ASSERT_EQ(expected.size(), 1344u);
    // 1344 % 8 = 0 calls for 4 bytes of trailer padding, and the size 348 = 1348 − 1000 counts
    // from the package start up to the size field; 1360 then ends on a multiple of 8.
    zeros(expected, 4);
    put(expected, 348, 8);
    append(expected, std::string("GDPC"));
    ASSERT_EQ(expected.size(), 1360u);

    auto rebuilt = rebuild(example.source, example.package);
    ASSERT_TRUE(rebuilt) << io_error_text(rebuilt.error());
    EXPECT_EQ(*rebuilt, expected);
  }
}

// padded_path_length rounds up to a multiple of 4: 0 stays 0, 1 becomes 4, and 13 to 16 all become
// 16.
TEST(PckRebuild, PathFieldsPadToMultiplesOfFour) {
  const std::pair<std::size_t, std::uint64_t> cases[] = {{0, 0}, {1, 4}, {12, 12}, {13, 16}, {14, 16}, {15, 16}, {16, 16}};
  for (const auto& [length, padded] : cases) {
    PckEntry entry;
    entry.path.assign(length, 'p');
    EXPECT_EQ(padded_path_length(entry), padded) << length;
  }
}

TEST(PckRebuild, TrailerPutsThePackageSizeAtFourModuloEight) {
  // The padding brings the end to 4 modulo 8, so the 12 trailer bytes that follow end on a
  // multiple of 8; for example an end of 1001 takes 3 bytes, giving 1004.
  const std::uint64_t padding[8] = {4, 3, 2, 1, 0, 7, 6, 5};
  for (std::uint64_t end = 1000; end < 1016; ++end) {
    EXPECT_EQ(trailer_padding(end), padding[end % 8]) << end;
    EXPECT_EQ((end + trailer_padding(end)) % 8, 4u);
  }
  // Whatever the executable proper's length, the file ends on a multiple of 8.
  for (std::uint64_t start = 1000; start < 1008; ++start) {
    WorkedExample example(PckHeader{2, 4, 3, 2, 2});
    // Cuts the source at start and refills it with 7s up to 1100, so the executable proper is
    // start bytes long while B's 100 bytes at 1000 stay inside the file.
    example.source.resize(start);
    example.source.resize(1000 + 100, 7);
    example.package.start = start;
    example.package.entries[1].offset = 1000;
    auto rebuilt = rebuild(example.source, example.package);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->size() % 8, 0u) << start;
  }
}

TEST(PckRebuild, EmptyFilesShareTheNextPosition) {
  PckEntryList entries(3);
  entries[1].size = 5;
  entries[2].size = 0;
  // Sizes 0, 5 and 0: an empty file takes no room, so the first two share the aligned data start,
  // and the third and the data end sit after the 5 bytes rounded up to 16.
  auto layout = plan_layout(PckHeader{}, 1000, entries);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->data_start % 16, 0u);
  EXPECT_EQ(layout->data_positions[0], layout->data_start);
  EXPECT_EQ(layout->data_positions[1], layout->data_start);
  EXPECT_EQ(layout->data_positions[2], layout->data_start + 16);
  EXPECT_EQ(layout->data_end, layout->data_start + 16);
}

// Rebuilding a package read from an exporter-made file, with one file
// replaced and one added, reads back the same list.
TEST(PckRebuild, ReadsBackTheSameList) {
  const struct {
    std::uint32_t version, pack_flags;
    bool empty_executable;
  } cases[] = {{2, 0, false}, {2, 2, false}, {3, 2, false}, {4, 2, false}, {2, 0, true}, {3, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("format " + std::to_string(c.version) + " flags " + std::to_string(c.pack_flags));
    test::FixtureSpec spec;
    // Without an executable the package starts at byte 0.
    if (!c.empty_executable) spec.executable = test::pattern_bytes(4099, 5);
    spec.format_version = c.version;
    spec.pack_flags = c.pack_flags;
    spec.files = test::sample_files();
    spec.files[3].flags = 1;  // encrypted, kept as stored
    const auto fixture = test::build_fixture(spec);
    auto read = test::read_package_of(fixture.bytes);
    ASSERT_TRUE(read) << read.error();
    PckPackage package = *read;
    package.entries[0].data = test::pattern_bytes(33, 40);
    package.entries[0].size = 33;
    PckEntry added;
    added.path = "res://fonts/new.fontdata";
    added.data = test::pattern_bytes(4096, 41);
    added.size = 4096;
    package.entries.push_back(added);

    auto rebuilt = rebuild(fixture.bytes, package);
    ASSERT_TRUE(rebuilt) << io_error_text(rebuilt.error());
    auto again = test::read_package_of(*rebuilt);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->start, package.start);
    EXPECT_EQ(again->header, package.header);
    // The bytes before the package start are copied unchanged.
    EXPECT_TRUE(std::equal(rebuilt->begin(), rebuilt->begin() + static_cast<std::ptrdiff_t>(package.start),
                           fixture.bytes.begin()));
    ASSERT_EQ(again->entries.size(), package.entries.size());
    for (std::size_t i = 0; i < package.entries.size(); ++i) {
      const PckEntry& before = package.entries[i];
      const PckEntry& after = again->entries[i];
      EXPECT_EQ(after.path, before.path);
      EXPECT_EQ(after.size, before.size);
      EXPECT_EQ(after.md5, before.md5);
      EXPECT_EQ(after.flags, before.flags);
      EXPECT_EQ(after.offset % 16, 0u);
      // Replaced and added records are compared with their new data, and kept records with the
      // source's bytes at their old offsets.
      const Bytes expected = before.data ? *before.data : test::entry_bytes(fixture.bytes, before);
      EXPECT_EQ(test::entry_bytes(*rebuilt, after), expected) << before.path;
    }
  }
}

// A has data and loses all three flag bits, going from 7 to 0; B is copied from the source and
// keeps its 5.
TEST(PckRebuild, ReplacedFilesArePlainWhatEverTheGameFileWas) {
  WorkedExample example(PckHeader{2, 4, 3, 2, 2});
  example.package.entries[0].flags = 1 | 2 | 4;  // replaced
  example.package.entries[1].flags = 1 | 4;      // copied
  auto rebuilt = rebuild(example.source, example.package);
  ASSERT_TRUE(rebuilt);
  auto again = test::read_package_of(*rebuilt);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->entries[0].flags, 0u);
  EXPECT_EQ(again->entries[1].flags, 5u);
}

TEST(PckRebuild, GameFilesOutsideTheExecutable) {
  const struct {
    std::uint64_t offset, size;
    bool os_error;
  } cases[] = {{1000, 101, false}, {1100, 1, false}, {5000, 10, false}, {UINT64_MAX - 3, 2, true}};
  for (const auto& c : cases) {
    WorkedExample example(PckHeader{2, 4, 3, 2, 2});
    example.package.entries[1].offset = c.offset;
    example.package.entries[1].size = c.size;
    auto rebuilt = rebuild(example.source, example.package);
    ASSERT_FALSE(rebuilt) << c.offset;
    if (c.os_error)
      EXPECT_EQ(rebuilt.error().kind, FileError::Kind::os);
    else
      EXPECT_EQ(rebuilt.error(), FileError::fill_whole_buffer());
  }
}

// The PE executable's 3001 bytes take 1 byte of padding, so the package starts at 3002, while the
// pck section's raw pointer holds 3001.
test::FixtureSpec windows_spec() {
  test::FixtureSpec spec;
  spec.executable = test::pe_executable(3001);  // 3001 % 8: 1 byte of padding
  spec.windows_pck_section = true;
  spec.pack_flags = 2;
  spec.files = test::sample_files();
  return spec;
}

TEST(PckRebuild, WindowsPckSectionCoversTheNewPackage) {
  const auto fixture = test::build_fixture(windows_spec());
  const std::uint64_t pointer = test::le_field(fixture.bytes, test::pe_pck_raw_pointer_position, 4);
  ASSERT_EQ(pointer, 3001u);
  ASSERT_EQ(fixture.package_start, 3002u);
  // One replacement shrinks the package and one grows it; in both the section's raw size must
  // equal the rebuilt file's length minus the pointer.
  for (const std::size_t replacement : {std::size_t{1}, std::size_t{20000}}) {
    SCOPED_TRACE(replacement);
    auto read = test::read_package_of(fixture.bytes);
    ASSERT_TRUE(read) << read.error();
    PckPackage package = *read;
    package.entries[3].data = test::pattern_bytes(replacement, 9);
    package.entries[3].size = replacement;
    auto rebuilt = rebuild(fixture.bytes, package);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(test::le_field(*rebuilt, test::pe_pck_raw_size_position, 4), rebuilt->size() - pointer);
    Bytes proper(rebuilt->begin(), rebuilt->begin() + 3002);
    Bytes original(fixture.bytes.begin(), fixture.bytes.begin() + 3002);
    // Copies the original raw size bytes into the rebuilt prefix, so the comparison covers every
    // other byte.
    for (std::size_t i = 0; i < 4; ++i) proper[test::pe_pck_raw_size_position + i] = original[test::pe_pck_raw_size_position + i];
    EXPECT_EQ(proper, original);  // nothing else changed
  }
}

TEST(PckRebuild, PckSectionPointingElsewhereStaysAsItWas) {
  // Pointers 2994, 3003 and 0 do not match the executable's end, and the whole 3002-byte prefix
  // must stay as it was.
  for (const std::uint32_t pointer : {3001u - 7u, 3003u, 0u}) {
    test::FixtureSpec spec = windows_spec();
    auto fixture = test::build_fixture(spec);
    for (int i = 0; i < 4; ++i)
      fixture.bytes[test::pe_pck_raw_pointer_position + i] = static_cast<std::uint8_t>(pointer >> (8 * i));
    auto read = test::read_package_of(fixture.bytes);
    ASSERT_TRUE(read);
    read->entries[3].data = Bytes(1, 1);
    read->entries[3].size = 1;
    auto rebuilt = rebuild(fixture.bytes, *read);
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(std::equal(rebuilt->begin(), rebuilt->begin() + 3002, fixture.bytes.begin())) << pointer;
  }
}

// The plan alone is checked: a 4 GiB file cannot be counted in a Windows executable's 32-bit
// section size, 64 KiB less still can, a plain executable has no such limit, and positions past
// 2^64 are refused on any executable.
TEST(PckRebuild, RefusesWhatCannotBeDescribed) {
  const auto windows = test::build_fixture(windows_spec());
  test::FixtureSpec plain_spec = windows_spec();
  plain_spec.windows_pck_section = false;
  plain_spec.executable = test::pattern_bytes(3001, 1);
  const auto plain = test::build_fixture(plain_spec);
  const struct {
    const char* what;
    const test::Fixture* fixture;
    std::uint64_t extra_size;
    bool refused;
  } cases[] = {
      {"Windows executable reaching 4 GiB", &windows, std::uint64_t{1} << 32, true},
      {"Windows executable just under 4 GiB", &windows, (std::uint64_t{1} << 32) - 64 * 1024, false},
      {"no pck section: no 32-bit size to keep", &plain, std::uint64_t{1} << 32, false},
      {"positions beyond 64 bits", &plain, UINT64_MAX - 100, true},
  };
  for (const auto& c : cases) {
    auto read = test::read_package_of(c.fixture->bytes);
    ASSERT_TRUE(read);
    PckEntry huge;
    huge.path = "res://huge";
    huge.offset = 0;
    huge.size = c.extra_size;  // the plan reads no data
    read->entries.push_back(huge);
    test::TempFolder folder;
    test::write_file_bytes(folder.file("g"), c.fixture->bytes);
    FileSystem& fs = platform_file_system();
    auto in = fs.open_read(folder.file("g"));
    ASSERT_TRUE(in);
    ScopedFile file(fs, *in);
    auto plan = plan_rebuild(fs, file.get(), *read);
    if (c.refused) {
      ASSERT_FALSE(plan) << c.what;
      EXPECT_EQ(plan.error(), FileError::too_large()) << c.what;
    } else {
      EXPECT_TRUE(plan) << c.what;
    }
  }
}

}  // namespace
}  // namespace vsi
