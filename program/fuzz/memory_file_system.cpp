/*
 * Serves one in-memory file through the FileSystem interface. Only calls carrying the fixed handle
 * reach the shared read position, which seek sets and read advances. Every path-based call and
 * every write is refused with EBADF.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vsi::fuzz {
namespace {

Failure<FileError> refused() { return fail(FileError::os(EBADF)); }

// Compares only the native number, so any handle with that value counts as the open file.
bool is_ours(FileHandle file) { return file.native == MemoryFileSystem::handle.native; }

}  // namespace

IoStatus MemoryFileSystem::copy_file(const std::string&, const std::string&) { return refused(); }
IoResult<FileHandle> MemoryFileSystem::open_read(const std::string&) { return refused(); }
IoResult<FileHandle> MemoryFileSystem::create_truncate(const std::string&) { return refused(); }

IoResult<std::uint64_t> MemoryFileSystem::file_length(FileHandle file) {
  if (!is_ours(file)) return refused();
  return std::uint64_t{file_.size()};
}

IoResult<std::uint64_t> MemoryFileSystem::seek(FileHandle file, std::int64_t distance, SeekFrom from) {
  if (!is_ours(file)) return refused();
  const std::uint64_t origin = from == SeekFrom::begin ? 0 : from == SeekFrom::current ? position_ : file_.size();
  // A position before the beginning is refused, as is one beyond what a
  // signed 64-bit offset holds.
  const __int128 target = static_cast<__int128>(origin) + distance;
  if (target < 0 || target > INT64_MAX) {
    return fail(FileError::os(EINVAL));
  }
  // A position past the end is kept; a later read then gives 0 bytes rather than an error.
  position_ = static_cast<std::uint64_t>(target);
  return position_;
}

IoResult<std::size_t> MemoryFileSystem::read(FileHandle file, void* buffer, std::size_t size) {
  if (!is_ours(file)) return refused();
  // This return also keeps the subtraction below from wrapping when position_ lies beyond the end.
  if (position_ >= file_.size()) return std::size_t{0};
  // For example, a 10-byte file at position 8, asked for 100 bytes with a limit of 3: min(100, 3,
  // 2) gives 2, and position_ becomes 10.
  const std::size_t count = std::min({size, read_limit_, static_cast<std::size_t>(file_.size() - position_)});
  std::memcpy(buffer, file_.data() + position_, count);
  position_ += count;
  return count;
}

IoResult<std::size_t> MemoryFileSystem::write(FileHandle, const void*, std::size_t) { return refused(); }
IoResult<FileHandle> MemoryFileSystem::duplicate(FileHandle) { return refused(); }
IoResult<std::uint64_t> MemoryFileSystem::copy_range(FileHandle, FileHandle, std::uint64_t) { return refused(); }
IoStatus MemoryFileSystem::flush(FileHandle) { return refused(); }
IoStatus MemoryFileSystem::flush_folder_of(const std::string&) { return refused(); }
IoStatus MemoryFileSystem::rename_replace(const std::string&, const std::string&) { return refused(); }

}  // namespace vsi::fuzz
