/*
 * Serializes the head and trailer of a rebuilt package so that they land exactly at the positions
 * a PckLayout assigned; the data between them is written elsewhere. encode_package_head covers
 * package_start up to data_start and encode_trailer starts at data_end. Both must emit the same
 * byte counts plan_layout summed, or every later position shifts.
 */
#include "installer/pck_encoding.h"

#include "installer/little_endian.h"

namespace vsi {

std::uint64_t rebuilt_file_base(const PckHeader& header, const PckLayout& layout) {
  // Either way a reader adding the base back gets data_start: relative, package_start +
  // (data_start - package_start); absolute, data_start itself.
  return pck_file_base_relative(header) ? layout.data_start - layout.package_start : layout.data_start;
}

std::uint32_t rebuilt_flags(const PckEntry& entry) {
  // Only entries with replacement bytes lose the three known bits; a copied game file keeps its
  // flags, since its stored bytes are unchanged.
  return entry.data ? entry.flags & ~file_flags_known : entry.flags;
}

std::vector<std::uint8_t> encode_package_head(const PckHeader& header, const PckLayout& layout,
                                              const PckEntryList& entries) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(layout.data_start - layout.package_start));
  put_u32(out, pck_magic);
  put_u32(out, header.format_version);
  put_u32(out, header.engine_major);
  put_u32(out, header.engine_minor);
  put_u32(out, header.engine_patch);
  put_u32(out, header.pack_flags);
  put_u64(out, rebuilt_file_base(header, layout));
  // The file count comes right after the header, so the directory offset is simply the header size
  // (104 for these formats).
  if (pck_has_directory_offset(header)) put_u64(out, pck_header_size(header));  // the directory follows
  out.resize(out.size() + 64, 0);  // reserved
  put_u32(out, static_cast<std::uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PckEntry& entry = entries[i];
    const std::uint64_t path_length = padded_path_length(entry);
    put_u32(out, static_cast<std::uint32_t>(path_length));
    out.insert(out.end(), entry.path.begin(), entry.path.end());
    // Appends the 0 to 3 NUL bytes that bring the path up to padded_path_length.
    out.resize(out.size() + (path_length - entry.path.size()), 0);
    // Offsets count from data_start, matching the file base written above; an entry at data_start
    // + 32 gets 32.
    put_u64(out, layout.data_positions[i] - layout.data_start);
    put_u64(out, rebuilt_size(entry));
    out.insert(out.end(), entry.md5.begin(), entry.md5.end());
    put_u32(out, rebuilt_flags(entry));
  }
  // The layout put data_start at most 15 bytes past the last record, so this only appends the
  // zeros of the 16-byte alignment.
  out.resize(static_cast<std::size_t>(layout.data_start - layout.package_start), 0);
  return out;
}

std::vector<std::uint8_t> encode_trailer(const PckLayout& layout) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(trailer_padding(layout.data_end)), 0);
  // Package size counts from package_start through the trailer; a reader recovers the start as
  // file length - 12 - this value.
  put_u64(out, layout.data_end + out.size() - layout.package_start);
  put_u32(out, pck_magic);
  return out;
}

}  // namespace vsi
