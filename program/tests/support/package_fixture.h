// Game executables with an appended Godot package, built byte by byte from
// the format's field tables the way Godot's exporter lays them out (data in
// another order than the directory, the directory after the data from
// format 3 on, the exporter's padding in front of the package), so that the
// installer's reader is tested against bytes its own writer did not make.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "pe_builder.h"

namespace vsi::test {

struct FixtureFile {
  std::string path;                      // as the directory holds it
  Bytes data;
  std::uint32_t flags = 0;
  std::array<std::uint8_t, 16> md5{};
  std::optional<Bytes> raw_path_field;   // the path field's bytes as stored, when not `path` + NUL padding
};

struct FixtureSpec {
  Bytes executable;                      // the executable proper, before the exporter's padding
  bool windows_pck_section = false;      // make `executable` a PE file whose "pck" section points at the package
  std::uint32_t header_magic = 0x43504447;
  std::uint32_t format_version = 2;
  std::uint32_t engine_major = 4;
  std::uint32_t engine_minor = 3;
  std::uint32_t engine_patch = 0;
  std::uint32_t pack_flags = 0;
  std::uint32_t data_alignment = 16;     // counted from the package start
  std::vector<FixtureFile> files;
};

struct Fixture {
  Bytes bytes;                           // the whole game executable
  std::uint64_t package_start = 0;
  std::vector<std::uint64_t> data_positions;  // of each file, in the whole executable
};

Fixture build_fixture(const FixtureSpec& spec);

// A small PE executable of `size` bytes (at least 0x400): windows_executable
// with a .text section of the rest; build_fixture points its "pck" section
// at the package.
inline Bytes pe_executable(std::size_t size) { return windows_executable(size - 0x400); }

// A little-endian field of a byte buffer.
std::uint64_t le_field(const Bytes& bytes, std::size_t position, int width);

// A few files of different sizes and paths, each with the MD5 of its bytes
// as the exporter records it, for tests that need a package but no
// particular one.
std::vector<FixtureFile> sample_files();

}  // namespace vsi::test
