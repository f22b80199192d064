// Rebuilds every package that the reader accepts, with its entries as read,
// into a file in memory. Besides crashes, sanitizer reports and leaks, these
// promises must hold whenever the rebuild succeeds:
// - the file is as long as planned, a multiple of 8, and its executable
//   proper is the game's, but for the "pck" section's raw size;
// - the reader finds in it the same package start, header and records, and
//   each record's bytes are the game's bytes of that record;
// - rebuilding the rebuilt file gives the same bytes again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "installer/pck_rebuild.h"
#include "installer/pck_reader.h"
#include "memory_file_system.h"

namespace {

using vsi::test::Bytes;
using vsi::test::MemoryFileSystem;

void require(bool promise) {
  if (!promise) std::abort();
}

struct Rebuilt {
  vsi::PckPackage package;  // as read from the input
  vsi::RebuildPlan plan;
  Bytes bytes;
};

// The input read and rebuilt; nothing when either step refuses it.
std::optional<Rebuilt> rebuild(std::span<const std::uint8_t> input) {
  MemoryFileSystem fs;
  fs.put("game.exe", input);
  const vsi::FileHandle game = *fs.open_read("game.exe");
  auto package = vsi::read_package(fs, game, input.size());
  if (!package) return std::nullopt;
  auto plan = vsi::plan_rebuild(fs, game, *package);
  if (!plan) return std::nullopt;
  const vsi::FileHandle out = *fs.create_new("game.exe.tmp");
  if (!vsi::write_rebuilt_executable(fs, game, out, *package, *plan)) return std::nullopt;
  return Rebuilt{std::move(*package), std::move(*plan), *fs.get("game.exe.tmp")};
}

// An empty file's offset may point anywhere; it is never read.
std::span<const std::uint8_t> span_of(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t size) {
  if (size == 0) return {};
  require(offset <= file.size() && size <= file.size() - offset);
  return file.subspan(offset, size);
}

void check_executable_proper(std::span<const std::uint8_t> input, const Rebuilt& rebuilt) {
  const std::uint64_t start = rebuilt.package.start;
  require(rebuilt.bytes.size() >= start);
  Bytes expected(input.begin(), input.begin() + start);
  if (const auto& fix = rebuilt.plan.raw_size_fix) {
    require(fix->position + 4 <= start);
    for (int i = 0; i < 4; ++i) expected[fix->position + i] = static_cast<std::uint8_t>(fix->value >> (8 * i));
  }
  require(std::equal(expected.begin(), expected.end(), rebuilt.bytes.begin()));
}

void check_read_back(std::span<const std::uint8_t> input, const Rebuilt& rebuilt) {
  MemoryFileSystem fs;
  fs.put("rebuilt.exe", rebuilt.bytes);
  auto again = vsi::read_package(fs, *fs.open_read("rebuilt.exe"), rebuilt.bytes.size());
  require(again.ok());
  require(again->start == rebuilt.package.start && again->header == rebuilt.package.header);
  require(again->entries.size() == rebuilt.package.entries.size());
  for (std::size_t i = 0; i < again->entries.size(); ++i) {
    const vsi::PckEntry& before = rebuilt.package.entries[i];
    const vsi::PckEntry& after = again->entries[i];
    require(after.path == before.path && after.size == before.size && after.md5 == before.md5 &&
            after.flags == before.flags);
    const auto was = span_of(input, before.offset, before.size);
    const auto is = span_of(rebuilt.bytes, after.offset, after.size);
    require(std::equal(was.begin(), was.end(), is.begin(), is.end()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  auto rebuilt = rebuild(input);
  if (!rebuilt) return 0;
  require(rebuilt->bytes.size() == rebuilt->plan.layout.file_length);
  require(rebuilt->bytes.size() % 8 == 0);
  check_executable_proper(input, *rebuilt);
  check_read_back(input, *rebuilt);
  auto twice = rebuild(rebuilt->bytes);
  require(twice.has_value() && twice->bytes == rebuilt->bytes);
  return 0;
}
