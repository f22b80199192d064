// A FileSystem over one file held in memory, open for reading, for the
// fuzz targets: seeks and reads behave as on the platform (a move before the
// beginning is refused, a read at or past the end gives 0 bytes), and each
// read delivers at most `read_limit` bytes, so that short reads are
// exercised too. Everything else is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "installer/file_system.h"

namespace vsi::fuzz {

class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem(std::span<const std::uint8_t> file, std::size_t read_limit)
      : file_(file), read_limit_(read_limit) {}

  // The handle of the one open file.
  static constexpr FileHandle handle{3};

  bool exists(const std::string&) override { return false; }
  IoStatus copy_file(const std::string&, const std::string&) override;
  IoResult<FileHandle> open_read(const std::string&) override;
  IoResult<FileHandle> create_truncate(const std::string&) override;
  IoResult<std::uint64_t> file_length(FileHandle file) override;
  IoResult<std::uint64_t> seek(FileHandle file, std::int64_t distance, SeekFrom from) override;
  IoResult<std::size_t> read(FileHandle file, void* buffer, std::size_t size) override;
  IoResult<std::size_t> write(FileHandle file, const void* buffer, std::size_t size) override;
  IoResult<FileHandle> duplicate(FileHandle file) override;
  IoResult<std::uint64_t> copy_range(FileHandle from, FileHandle to, std::uint64_t size) override;
  IoStatus flush(FileHandle file) override;
  IoStatus flush_folder_of(const std::string& path) override;
  void close(FileHandle) override {}
  IoStatus rename_replace(const std::string&, const std::string&) override;

 private:
  std::span<const std::uint8_t> file_;
  std::size_t read_limit_;
  std::uint64_t position_ = 0;
};

}  // namespace vsi::fuzz
