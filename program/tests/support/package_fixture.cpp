#include "package_fixture.h"

#include "common/md5.h"

namespace vsi::testing {
namespace {

void put(Bytes& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void set(Bytes& out, std::size_t position, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out[position + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void pad_to(Bytes& out, std::uint64_t origin, std::uint64_t alignment) {
  while ((out.size() - origin) % alignment != 0) out.push_back(0);
}

Bytes path_field(const FixtureFile& file) {
  if (file.raw_path_field) return *file.raw_path_field;
  Bytes field(file.path.begin(), file.path.end());
  while (field.size() % 4 != 0) field.push_back(0);
  return field;
}

}  // namespace

std::uint64_t le_field(const Bytes& bytes, std::size_t position, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[position + i];
  return value;
}

Bytes pe_executable(std::size_t size) {
  Bytes pe = pattern_bytes(size, 77);
  constexpr std::size_t pe_position = 0x80;
  pe[0] = 'M';
  pe[1] = 'Z';
  set(pe, 0x3C, pe_position, 4);
  const char signature[4] = {'P', 'E', 0, 0};
  for (int i = 0; i < 4; ++i) pe[pe_position + i] = static_cast<std::uint8_t>(signature[i]);
  set(pe, pe_position + 4, 0x8664, 2);  // machine
  set(pe, pe_position + 6, 2, 2);       // sections
  set(pe, pe_position + 20, 0xF0, 2);   // optional header size
  const std::size_t table = pe_position + 24 + 0xF0;
  const char* names[2] = {".text", "pck"};
  for (std::size_t s = 0; s < 2; ++s) {
    const std::size_t header = table + 40 * s;
    for (std::size_t i = 0; i < 8; ++i) pe[header + i] = 0;
    for (std::size_t i = 0; names[s][i] != 0; ++i) pe[header + i] = static_cast<std::uint8_t>(names[s][i]);
    set(pe, header + 8, s == 0 ? 0x1000 : 8, 4);  // virtual size
    set(pe, header + 16, s == 0 ? 0x200 : 0, 4);  // raw size
    set(pe, header + 20, s == 0 ? 0x400 : 0, 4);  // raw pointer
  }
  return pe;
}

Fixture build_fixture(const FixtureSpec& spec) {
  Fixture fixture;
  Bytes& out = fixture.bytes;
  out = spec.executable;
  const std::uint64_t embed_position = out.size();
  out.resize(out.size() + out.size() % 8, 0);  // the exporter pads by the remainder
  const std::uint64_t start = fixture.package_start = out.size();
  const bool directory_after_data = spec.format_version >= 3;
  const bool relative_base = directory_after_data || (spec.pack_flags & 2) != 0;

  put(out, spec.header_magic, 4);
  put(out, spec.format_version, 4);
  put(out, spec.engine_major, 4);
  put(out, spec.engine_minor, 4);
  put(out, spec.engine_patch, 4);
  put(out, spec.pack_flags, 4);
  const std::size_t file_base_position = out.size();
  put(out, 0, 8);
  const std::size_t directory_offset_position = out.size();
  if (directory_after_data) put(out, 0, 8);
  out.resize(out.size() + 64, 0);

  // The directory in file order; the data in reverse order behind it (or in
  // front of it from format 3 on).
  std::vector<std::size_t> offset_positions;
  const auto write_directory = [&] {
    put(out, spec.files.size(), 4);
    for (const FixtureFile& file : spec.files) {
      const Bytes field = path_field(file);
      put(out, field.size(), 4);
      out.insert(out.end(), field.begin(), field.end());
      offset_positions.push_back(out.size());
      put(out, 0, 8);
      put(out, file.data.size(), 8);
      out.insert(out.end(), file.md5.begin(), file.md5.end());
      put(out, file.flags, 4);
    }
  };
  if (!directory_after_data) write_directory();
  pad_to(out, start, spec.data_alignment);
  const std::uint64_t data_start = out.size();
  fixture.data_positions.assign(spec.files.size(), 0);
  for (std::size_t i = spec.files.size(); i-- > 0;) {
    fixture.data_positions[i] = out.size();
    out.insert(out.end(), spec.files[i].data.begin(), spec.files[i].data.end());
    pad_to(out, start, spec.data_alignment);
  }
  if (directory_after_data) {
    pad_to(out, start, 16);
    set(out, directory_offset_position, out.size() - start, 8);
    write_directory();
  }
  set(out, file_base_position, relative_base ? data_start - start : data_start, 8);
  for (std::size_t i = 0; i < spec.files.size(); ++i)
    set(out, offset_positions[i], fixture.data_positions[i] - data_start, 8);

  // The exporter's padding by remainder, then the package size and magic.
  out.resize(out.size() + (out.size() - embed_position + 12) % 8, 0);
  put(out, out.size() - start, 8);
  put(out, 0x43504447, 4);

  if (spec.windows_pck_section) {
    set(out, pe_pck_raw_pointer_position, embed_position, 4);
    set(out, pe_pck_raw_size_position, out.size() - embed_position, 4);
  }
  return fixture;
}

std::vector<FixtureFile> sample_files() {
  std::vector<FixtureFile> files;
  const char* paths[] = {"res://project.binary", "res://scripts/Main.gd", "res://a.png", "res://.godot/x.ctex"};
  const std::size_t sizes[] = {300, 17, 0, 5000};
  for (std::size_t i = 0; i < 4; ++i) {
    FixtureFile file;
    file.path = paths[i];
    file.data = pattern_bytes(sizes[i], static_cast<std::uint32_t>(i + 1));
    file.md5 = md5_of(file.data);  // as the exporter records it
    files.push_back(file);
  }
  return files;
}

}  // namespace vsi::testing
