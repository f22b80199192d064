#include "installer/pck_reader.h"

#include <array>
#include <cstring>
#include <vector>

#include "installer/file_reader.h"
#include "installer/install_texts.h"
#include "installer/little_endian.h"
#include "installer/package_path_text.h"

namespace vsi {
namespace {

// Why the reading stopped: a file error, or a package it must not touch.
struct ReadStop {
  bool not_a_package = false;
  FileError error;
};

template <typename T>
using Step = Result<T, ReadStop>;

Failure<ReadStop> stop(FileError error) { return fail(ReadStop{false, error}); }
Failure<ReadStop> not_a_package() { return fail(ReadStop{true, {}}); }

// Reads N bytes into a block whose fields are then taken apart.
template <std::size_t N>
Step<std::array<std::uint8_t, N>> read_block(FileReader& in) {
  std::array<std::uint8_t, N> block;
  if (auto read = in.read_exact(block.data(), N); !read) return stop(read.error());
  return block;
}

// Magic, format version, engine major, minor and patch, pack flags.
Step<PckHeader> read_header_start(FileReader& in) {
  auto block = read_block<24>(in);
  if (!block) return fail(block.error());
  const std::uint8_t* b = block->data();
  const PckHeader header{get_u32(b + 4), get_u32(b + 8), get_u32(b + 12), get_u32(b + 16), get_u32(b + 20)};
  if (get_u32(b) != pck_magic || !pck_format_supported(header.format_version)) return not_a_package();
  // An encrypted directory cannot be read without the game's key, nor a
  // sparse bundle rewritten without its bundle files.
  if ((header.pack_flags & ~pack_flag_relative_file_base) != 0) return not_a_package();
  return header;
}

// The file base, then the file count wherever the format keeps it.
struct DirectoryStart {
  std::uint64_t file_base;
  std::uint32_t file_count;
};

Step<DirectoryStart> read_directory_start(FileReader& in, const PckPackage& package) {
  if (!pck_has_directory_offset(package.header)) {
    auto block = read_block<8 + 64 + 4>(in);  // file base, reserved, file count
    if (!block) return fail(block.error());
    return DirectoryStart{get_u64(block->data()), get_u32(block->data() + 72)};
  }
  auto block = read_block<16>(in);  // file base, directory offset
  if (!block) return fail(block.error());
  if (auto moved = in.seek_to(package.start + get_u64(block->data() + 8)); !moved) return stop(moved.error());
  auto count = in.read_u32();
  if (!count) return stop(count.error());
  return DirectoryStart{get_u64(block->data()), *count};
}

Step<PckEntry> read_record(FileReader& in, std::uint64_t base) {
  auto path_length = in.read_u32();
  if (!path_length) return stop(path_length.error());
  // Checked before any space is set aside for the path.
  if (*path_length > in.bytes_left()) return stop(FileError::fill_whole_buffer());
  std::vector<std::uint8_t> path(*path_length);
  if (auto read = in.read_exact(path.data(), path.size()); !read) return stop(read.error());
  auto block = read_block<36>(in);  // offset, size, md5, flags
  if (!block) return fail(block.error());
  const std::uint8_t* b = block->data();
  PckEntry entry;
  entry.path = package_path_text(path);
  entry.offset = get_u64(b) + base;
  entry.size = get_u64(b + 8);
  std::memcpy(entry.md5.data(), b + 16, entry.md5.size());
  entry.flags = get_u32(b + 32);
  if ((entry.flags & ~file_flags_known) != 0) return not_a_package();
  return entry;
}

Step<PckPackage> read_all(FileReader& in, std::uint64_t length) {
  if (auto moved = in.seek_from_end(-static_cast<std::int64_t>(pck_trailer_size)); !moved) return stop(moved.error());
  auto trailer = read_block<pck_trailer_size>(in);
  if (!trailer) return fail(trailer.error());
  if (get_u32(trailer->data() + 8) != pck_magic) return not_a_package();

  PckPackage package;
  package.start = length - pck_trailer_size - get_u64(trailer->data());
  if (auto moved = in.seek_to(package.start); !moved) return stop(moved.error());
  auto header = read_header_start(in);
  if (!header) return fail(header.error());
  package.header = *header;
  auto directory = read_directory_start(in, package);
  if (!directory) return fail(directory.error());
  // Every record takes at least its fixed fields: a count the file cannot
  // hold fails here as it would at its last record.
  if (std::uint64_t{directory->file_count} * pck_record_fixed_size > in.bytes_left())
    return stop(FileError::fill_whole_buffer());

  const std::uint64_t base = directory->file_base + (pck_file_base_relative(package.header) ? package.start : 0);
  for (std::uint32_t i = 0; i < directory->file_count; ++i) {
    auto entry = read_record(in, base);
    if (!entry) return fail(entry.error());
    package.entries.push_back(std::move(*entry));
  }
  return package;
}

}  // namespace

Result<PckPackage, std::string> read_package(FileSystem& fs, FileHandle file, std::uint64_t length) {
  FileReader in(fs, file, length);
  auto package = read_all(in, length);
  if (package) return std::move(*package);
  if (package.error().not_a_package) return fail(std::string(no_valid_package_text));
  return fail(io_error_text(package.error().error));
}

}  // namespace vsi
