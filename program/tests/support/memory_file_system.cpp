/*
 * Keeps each file as a shared byte vector under its path and each open handle as an OpenFile that
 * shares that vector and a shared position. Handles are numbers counted up from 3 and never
 * reused. Because vectors are shared, a handle keeps seeing a file's bytes after it is renamed,
 * and keeps the old bytes after the path is replaced by put or create_new. Reads are cut to
 * read_limit_, writes are capped at 256 MiB, and copy_range copies nothing.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vsi::test {
namespace {

Failure<FileError> error(int code) { return fail(FileError::os(code)); }

}  // namespace

void MemoryFileSystem::put(const std::string& path, std::span<const std::uint8_t> bytes) {
  // Replaces any file at the path with a new vector; handles already open keep the old bytes.
  files_[path] = std::make_shared<Bytes>(bytes.begin(), bytes.end());
}

const Bytes* MemoryFileSystem::get(const std::string& path) const {
  auto found = files_.find(path);
  return found == files_.end() ? nullptr : found->second.get();
}

MemoryFileSystem::OpenFile* MemoryFileSystem::find(FileHandle file) {
  auto found = open_.find(file.native);
  return found == open_.end() ? nullptr : &found->second;
}

FileHandle MemoryFileSystem::open(OpenFile file) {
  // Handles start at 3 and grow by one with each open or duplicate, so a closed handle's number
  // never comes back.
  const FileHandle handle{next_handle_++};
  open_[handle.native] = std::move(file);
  return handle;
}

// True only for a path that holds a file; it never fails.
IoResult<bool> MemoryFileSystem::plain_file_at(const std::string& path) { return files_.count(path) != 0; }

IoResult<FileHandle> MemoryFileSystem::open_read(const std::string& path) {
  auto found = files_.find(path);
  if (found == files_.end()) return error(ENOENT);
  // Each opening gets its own position starting at 0 and is read-only.
  return open({found->second, std::make_shared<std::uint64_t>(0), false});
}

IoResult<FileHandle> MemoryFileSystem::create_new(const std::string& path) {
  // An existing file at the path is replaced by a new empty vector; handles open on the old one
  // keep its bytes.
  auto& bytes = files_[path];
  bytes = std::make_shared<Bytes>();
  return open({bytes, std::make_shared<std::uint64_t>(0), true});
}

// Only checks that both handles are open.
IoStatus MemoryFileSystem::copy_owner_and_mode(FileHandle model, FileHandle file) {
  if (!find(model) || !find(file)) return error(EBADF);
  return Ok{};
}

IoResult<std::uint64_t> MemoryFileSystem::file_length(FileHandle file) {
  OpenFile* open = find(file);
  if (!open) return error(EBADF);
  return std::uint64_t{open->bytes->size()};
}

IoResult<std::uint64_t> MemoryFileSystem::seek(FileHandle file, std::int64_t distance, SeekFrom from) {
  OpenFile* open = find(file);
  if (!open) return error(EBADF);
  // For example, on 100 bytes, SeekFrom::end with distance -30 gives 70.
  const std::uint64_t origin = from == SeekFrom::begin     ? 0
                               : from == SeekFrom::current ? *open->position
                                                           : open->bytes->size();
  // A position before the beginning is refused, as is one beyond what a
  // signed 64-bit offset holds.
  const __int128 target = static_cast<__int128>(origin) + distance;
  // 128-bit arithmetic keeps the sum exact: origin 10 with distance -11 gives -1 and is refused
  // with EINVAL.
  if (target < 0 || target > INT64_MAX) return error(EINVAL);
  *open->position = static_cast<std::uint64_t>(target);
  return *open->position;
}

IoResult<std::size_t> MemoryFileSystem::read(FileHandle file, void* buffer, std::size_t size) {
  OpenFile* open = find(file);
  // Handles from create_new are write-only, so reading them gives EBADF.
  if (!open || open->writable) return error(EBADF);
  const Bytes& bytes = *open->bytes;
  std::uint64_t& position = *open->position;
  if (position >= bytes.size()) return std::size_t{0};
  // With read_limit_ 7, a request for 100 with 20 bytes left returns 7.
  const std::size_t count = std::min({size, read_limit_, static_cast<std::size_t>(bytes.size() - position)});
  std::memcpy(buffer, bytes.data() + position, count);
  position += count;
  return count;
}

IoResult<std::size_t> MemoryFileSystem::write(FileHandle file, const void* buffer, std::size_t size) {
  OpenFile* open = find(file);
  if (!open || !open->writable) return error(EBADF);
  Bytes& bytes = *open->bytes;
  std::uint64_t& position = *open->position;
  // Nothing here writes far past the end; a hostile layout that tries is
  // refused as a full disk would refuse it.
  constexpr std::uint64_t most_bytes = 256u << 20;
  // The test is written so that position plus size cannot overflow: at position 256 MiB minus 10,
  // a write of 11 bytes gets ENOSPC.
  if (position > most_bytes || size > most_bytes - position) return error(ENOSPC);
  // Growing the vector fills any gap before the position with zeros.
  if (bytes.size() < position + size) bytes.resize(position + size);
  std::memcpy(bytes.data() + position, buffer, size);
  position += size;
  return size;
}

IoResult<FileHandle> MemoryFileSystem::duplicate(FileHandle file) {
  OpenFile* open = find(file);
  if (!open) return error(EBADF);
  // The copy shares both the byte vector and the position pointer, so the two handles move
  // together; `this->` is needed because the local `open` hides the member.
  return this->open(*open);
}

IoResult<std::uint64_t> MemoryFileSystem::copy_range(FileHandle from, FileHandle to, std::uint64_t) {
  if (!find(from) || !find(to)) return error(EBADF);
  // Reports 0 bytes copied for any two open handles, so callers must copy by reading and writing.
  return std::uint64_t{0};
}

IoStatus MemoryFileSystem::flush(FileHandle file) {
  if (!find(file)) return error(EBADF);
  return Ok{};
}

IoStatus MemoryFileSystem::rename_replace(const std::string& from, const std::string& to) {
  auto found = files_.find(from);
  if (found == files_.end()) return error(ENOENT);
  // The shared vector moves to the new path and replaces any file there; open handles keep it.
  files_[to] = found->second;
  files_.erase(from);
  return Ok{};
}

IoStatus MemoryFileSystem::remove_file(const std::string& path) {
  // A missing path gives ENOENT.
  if (files_.erase(path) == 0) return error(ENOENT);
  return Ok{};
}

}  // namespace vsi::test
