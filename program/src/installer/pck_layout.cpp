/*
 * Computes every position of a rebuilt executable in one forward pass, mirroring byte for byte
 * what encode_package_head, write_rebuilt_executable and encode_trailer later emit. Positions
 * start at package_start, so alignment is counted from the beginning of the whole file. Each sum
 * goes through the checked add, and fits carries the first overflow through to a single too_large
 * failure at the end.
 */
#include "installer/pck_layout.h"

namespace vsi {
namespace {

// Positions are summed with a check: sizes come from the game's directory.
bool add(std::uint64_t& total, std::uint64_t amount) {
  // Written as a subtraction so the test itself cannot wrap.
  if (amount > UINT64_MAX - total) return false;
  total += amount;
  return true;
}

}  // namespace

std::uint64_t rebuilt_size(const PckEntry& entry) { return entry.data ? entry.data->size() : entry.size; }

std::uint64_t padded_path_length(const PckEntry& entry) { return align_up(entry.path.size(), 4); }

std::uint64_t align_up(std::uint64_t position, std::uint64_t alignment) {
  const std::uint64_t rest = position % alignment;
  return rest == 0 ? position : position + (alignment - rest);
}

// The trailer is 12 bytes; with data_end 1000, the padding is (12 - 0) % 8 = 4, so the size field
// sits at 1004 and the file ends at 1016.
std::uint64_t trailer_padding(std::uint64_t data_end) { return (12 - data_end % 8) % 8; }

IoResult<PckLayout> plan_layout(const PckHeader& header, std::uint64_t package_start, const PckEntryList& entries) {
  PckLayout layout;
  layout.package_start = package_start;
  std::uint64_t position = package_start;
  // The file count and every path length are 32-bit fields.
  bool fits = entries.size() <= UINT32_MAX && add(position, pck_header_size(header) + 4);
  for (const PckEntry& entry : entries) {
    const std::uint64_t path_length = padded_path_length(entry);
    // Length field 4, padded path, then offset 8, size 8, MD5 16 and flags 4, which make up the
    // 36.
    fits = fits && path_length <= UINT32_MAX && add(position, 4 + path_length + 36);
  }
  fits = fits && add(position, align_up(position, 16) - position);
  layout.data_start = position;
  layout.data_positions.reserve(entries.size());
  for (const PckEntry& entry : entries) {
    layout.data_positions.push_back(position);
    // Each entry's data is followed by zeros up to the next multiple of 16, so data_end is itself
    // a multiple of 16.
    fits = fits && add(position, rebuilt_size(entry)) && add(position, align_up(position, 16) - position);
  }
  layout.data_end = position;
  fits = fits && add(position, trailer_padding(position)) && add(position, pck_trailer_size);
  // A layout left partly filled is dropped with the failure.
  if (!fits) return fail(FileError::too_large());
  layout.file_length = position;
  return layout;
}

}  // namespace vsi
