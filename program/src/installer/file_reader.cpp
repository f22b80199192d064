/*
 * Buffered reading on top of FileSystem: seek_to and seek_from_end go through move, which asks the
 * system for the new position and empties the buffer. read_exact hands out buffered bytes,
 * refilling in 64 KiB pieces or reading large requests straight into the destination. The system's
 * file position always equals buffer_start_ + filled_, which lets seek_to stay inside the buffer
 * without a call.
 */
#include "installer/file_reader.h"

#include <algorithm>
#include <cstring>

#include "installer/little_endian.h"

namespace vsi {

namespace {
constexpr std::size_t buffer_size = 64 * 1024;
}

FileReader::FileReader(FileSystem& fs, FileHandle file, std::uint64_t length)
    : fs_(fs), file_(file), length_(length) {}

IoStatus FileReader::move(std::int64_t distance, SeekFrom from) {
  auto moved = fs_.seek(file_, distance, from);
  if (!moved) return fail(moved.error());
  buffer_start_ = *moved;
  next_ = filled_ = 0;
  positioned_ = true;
  return Ok{};
}

IoStatus FileReader::seek_to(std::uint64_t target) {
  // Targets up to the buffer's end are served from it: with buffer_start_ 1000 and filled_ 4096, a
  // seek to 5096 sets next_ to 4096, and the next read refills from the system's position, which
  // is already there.
  if (positioned_ && target >= buffer_start_ && target - buffer_start_ <= filled_) {
    next_ = static_cast<std::size_t>(target - buffer_start_);
    return Ok{};
  }
  // A position beyond the signed range reaches the system as a negative
  // distance, which it refuses.
  return move(static_cast<std::int64_t>(target), SeekFrom::begin);
}

IoStatus FileReader::seek_from_end(std::int64_t distance) { return move(distance, SeekFrom::end); }

IoStatus FileReader::read_exact(void* destination, std::size_t size) {
  auto* out = static_cast<std::uint8_t*>(destination);
  while (size > 0) {
    if (next_ == filled_) {
      // Large reads go straight to the destination; small ones refill.
      buffer_start_ += filled_;
      next_ = filled_ = 0;
      const bool direct = size >= buffer_size;
      if (!direct && buffer_.empty()) buffer_.resize(buffer_size);
      auto got = fs_.read(file_, direct ? out : buffer_.data(), direct ? size : buffer_size);
      if (!got) return fail(got.error());
      // A read of zero bytes means the file ended before size bytes arrived.
      if (*got == 0) return fail(FileError::fill_whole_buffer());
      if (direct) {
        buffer_start_ += *got;
        out += *got;
        size -= *got;
        continue;
      }
      filled_ = *got;
    }
    const std::size_t take = std::min(size, filled_ - next_);
    std::memcpy(out, buffer_.data() + next_, take);
    next_ += take;
    out += take;
    size -= take;
  }
  return Ok{};
}

IoResult<std::uint32_t> FileReader::read_u32() {
  std::uint8_t bytes[4];
  if (auto read = read_exact(bytes, sizeof bytes); !read) return fail(read.error());
  return get_u32(bytes);
}

IoResult<std::uint64_t> FileReader::read_u64() {
  std::uint8_t bytes[8];
  if (auto read = read_exact(bytes, sizeof bytes); !read) return fail(read.error());
  return get_u64(bytes);
}

}  // namespace vsi
