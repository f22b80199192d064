// Reading an open file through the FileSystem with a buffer of its own, so
// that the many small fields of a package directory cost few system calls.
// Results are those of reading field by field: a read that meets the end of
// the file fails with "failed to fill whole buffer", a move before the
// beginning is refused by the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_system.h"

namespace vsi {

// The reader knows no position until its first move: begin with a seek.
class FileReader {
 public:
  FileReader(FileSystem& fs, FileHandle file, std::uint64_t length);

  // The position of the next byte to be read.
  std::uint64_t position() const { return buffer_start_ + next_; }
  // Bytes of the file (as long as it was when opened) behind the position.
  std::uint64_t bytes_left() const { return position() < length_ ? length_ - position() : 0; }

  IoStatus seek_to(std::uint64_t position);
  IoStatus seek_from_end(std::int64_t distance);

  IoStatus read_exact(void* destination, std::size_t size);
  IoResult<std::uint32_t> read_u32();
  IoResult<std::uint64_t> read_u64();

 private:
  IoStatus move(std::int64_t distance, SeekFrom from);

  FileSystem& fs_;
  FileHandle file_;
  std::uint64_t length_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t buffer_start_ = 0;  // file position of buffer_[0]
  std::size_t next_ = 0;            // next byte to hand out
  std::size_t filled_ = 0;          // bytes of buffer_ that hold file data
  bool positioned_ = false;         // whether a move has told the position
};

}  // namespace vsi
