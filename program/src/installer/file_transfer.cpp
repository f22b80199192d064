/*
 * write_all loops on FileSystem::write until every byte is taken. copy_exact first lets copy_range
 * move what it can, then finishes through a stack buffer, writing each read through write_all.
 */
#include "installer/file_transfer.h"

#include <algorithm>
#include <array>

namespace vsi {

IoStatus write_all(FileSystem& fs, FileHandle file, const void* bytes, std::size_t size) {
  const auto* next = static_cast<const std::uint8_t*>(bytes);
  while (size > 0) {
    auto written = fs.write(file, next, size);
    if (!written) return fail(written.error());
    if (*written == 0) return fail(FileError::write_whole_buffer());
    next += *written;
    size -= *written;
  }
  return Ok{};
}

IoStatus copy_exact(FileSystem& fs, FileHandle from, FileHandle to, std::uint64_t size) {
  while (size > 0) {
    auto copied = fs.copy_range(from, to, size);
    if (!copied) return fail(copied.error());
    // When copy_range moves nothing, the rest goes to the buffered loop rather than failing.
    if (*copied == 0) break;
    // The min keeps size from wrapping below zero if more bytes are reported than were asked for.
    size -= std::min(*copied, size);
  }
  std::array<std::uint8_t, 8192> buffer;
  while (size > 0) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer.size()));
    auto got = fs.read(from, buffer.data(), wanted);
    if (!got) return fail(got.error());
    if (*got == 0) return fail(FileError::fill_whole_buffer());
    if (auto written = write_all(fs, to, buffer.data(), *got); !written) return written;
    size -= *got;
  }
  return Ok{};
}

}  // namespace vsi
