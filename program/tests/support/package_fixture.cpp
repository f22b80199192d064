/*
 * Builds a game executable with an appended package byte by byte: the executable, padding, a
 * header with reserved space, then the directory and the file data (data in reverse file order,
 * the directory placed before or after it by format version), then trailing padding, the package
 * size and the magic. Offsets that are not yet known are written as zero placeholders, their
 * positions remembered, and patched with patch_le once the data has been placed. The PE section is
 * pointed at the package last, when all bytes are present.
 */
#include "package_fixture.h"

#include "common/md5.h"

namespace vsi::test {
namespace {

Bytes path_field(const FixtureFile& file) {
  // A raw field is used exactly as given, to test unusual layouts.
  if (file.raw_path_field) return *file.raw_path_field;
  Bytes field(file.path.begin(), file.path.end());
  while (field.size() % 4 != 0) field.push_back(0);
  return field;
}

}  // namespace

// Bytes past the end read as 0.
std::uint64_t le_field(const Bytes& bytes, std::size_t position, int width) {
  return get_le(bytes, position, width).value_or(0);
}

Fixture build_fixture(const FixtureSpec& spec) {
  Fixture fixture;
  Bytes& out = fixture.bytes;
  out = spec.executable;
  const std::uint64_t embed_position = out.size();
  // A 5003-byte executable gets 3 zero bytes, so the package starts at 5006.
  out.resize(out.size() + out.size() % 8, 0);  // the exporter pads by the remainder
  const std::uint64_t start = fixture.package_start = out.size();
  const bool directory_after_data = spec.format_version >= 3;
  // From format 3 on, or with pack flag 2, the file base is stored relative to the package start.
  const bool relative_base = directory_after_data || (spec.pack_flags & 2) != 0;

  put_le(out, spec.header_magic, 4);
  put_le(out, spec.format_version, 4);
  put_le(out, spec.engine_major, 4);
  put_le(out, spec.engine_minor, 4);
  put_le(out, spec.engine_patch, 4);
  put_le(out, spec.pack_flags, 4);
  const std::size_t file_base_position = out.size();
  // The file base is a placeholder, patched once the data start is known.
  put_le(out, 0, 8);
  const std::size_t directory_offset_position = out.size();
  // Only format 3 and later have a directory offset field, also patched later.
  if (directory_after_data) put_le(out, 0, 8);
  out.resize(out.size() + 64, 0);

  // The directory in file order; the data in reverse order behind it (or in
  // front of it from format 3 on).
  std::vector<std::size_t> offset_positions;
  const auto write_directory = [&] {
    // The file count, then for each file its field length, path field, an offset placeholder,
    // size, MD5 and flags.
    put_le(out, spec.files.size(), 4);
    for (const FixtureFile& file : spec.files) {
      const Bytes field = path_field(file);
      put_le(out, field.size(), 4);
      out.insert(out.end(), field.begin(), field.end());
      // The offset's position is remembered so that it can be patched relative to the data start.
      offset_positions.push_back(out.size());
      put_le(out, 0, 8);
      put_le(out, file.data.size(), 8);
      out.insert(out.end(), file.md5.begin(), file.md5.end());
      put_le(out, file.flags, 4);
    }
  };
  if (!directory_after_data) write_directory();
  // Alignment counts from the package start, not from the start of the executable.
  pad_to(out, spec.data_alignment, start);
  const std::uint64_t data_start = out.size();
  fixture.data_positions.assign(spec.files.size(), 0);
  // `i-- > 0` runs from the last file to the first without the unsigned index wrapping.
  for (std::size_t i = spec.files.size(); i-- > 0;) {
    fixture.data_positions[i] = out.size();
    out.insert(out.end(), spec.files[i].data.begin(), spec.files[i].data.end());
    pad_to(out, spec.data_alignment, start);
  }
  if (directory_after_data) {
    pad_to(out, 16, start);
    // The directory offset is relative to the package start.
    patch_le(out, directory_offset_position, out.size() - start, 8);
    write_directory();
  }
  // The file base is absolute in the whole executable unless relative_base holds.
  patch_le(out, file_base_position, relative_base ? data_start - start : data_start, 8);
  for (std::size_t i = 0; i < spec.files.size(); ++i)
    patch_le(out, offset_positions[i], fixture.data_positions[i] - data_start, 8);

  // The exporter's padding by remainder, then the package size and magic.
  out.resize(out.size() + (out.size() - embed_position + 12) % 8, 0);
  // The size counts from the package start up to here, trailing padding included.
  put_le(out, out.size() - start, 8);
  put_le(out, 0x43504447, 4);

  if (spec.windows_pck_section) point_pck_section(out, embed_position);
  return fixture;
}

std::vector<FixtureFile> sample_files() {
  std::vector<FixtureFile> files;
  const char* paths[] = {"res://project.binary", "res://scripts/Main.gd", "res://a.png", "res://.godot/x.ctex"};
  const std::size_t sizes[] = {300, 17, 0, 5000};
  for (std::size_t i = 0; i < 4; ++i) {
    FixtureFile file;
    file.path = paths[i];
    // Seeds 1 to 4 give each file different bytes, and the empty third file tests a zero-length
    // entry.
    file.data = pattern_bytes(sizes[i], static_cast<std::uint32_t>(i + 1));
    file.md5 = md5_of(file.data);  // as the exporter records it
    files.push_back(file);
  }
  return files;
}

}  // namespace vsi::test
