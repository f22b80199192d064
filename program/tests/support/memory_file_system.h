// A FileSystem whose files live in memory (the fuzz targets use it). Seeks,
// reads and writes behave as on the platform (a move before the beginning
// is refused, a read at or past the end gives 0 bytes, a write past the end
// fills the gap with zeros, a duplicate shares its handle's position), and
// each read delivers at most `read_limit` bytes, so that short reads are
// exercised too. There is no kernel copy, no link and no folder; renames
// replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bytes.h"
#include "platform/file_system.h"

namespace vsi::test {

class MemoryFileSystem final : public FileSystem {
 public:
  explicit MemoryFileSystem(std::size_t read_limit = SIZE_MAX) : read_limit_(read_limit) {}

  void put(const std::string& path, std::span<const std::uint8_t> bytes);
  // The file's bytes, or nothing when there is no such file.
  const Bytes* get(const std::string& path) const;

  bool exists(const std::string& path) override { return files_.count(path) != 0; }
  IoResult<std::string> resolve_links(const std::string& path) override { return path; }
  // One process alone: the lock is always free.
  IoResult<GameLock> lock_game(const std::string&) override { return GameLock{0}; }
  void unlock_game(GameLock) override {}
  IoResult<bool> plain_file_at(const std::string& path) override;
  IoResult<FileHandle> open_read(const std::string& path) override;
  IoResult<FileHandle> create_new(const std::string& path) override;
  IoStatus copy_owner_and_mode(FileHandle model, FileHandle file) override;
  IoResult<std::uint64_t> file_length(FileHandle file) override;
  IoResult<std::uint64_t> seek(FileHandle file, std::int64_t distance, SeekFrom from) override;
  IoResult<std::size_t> read(FileHandle file, void* buffer, std::size_t size) override;
  IoResult<std::size_t> write(FileHandle file, const void* buffer, std::size_t size) override;
  IoResult<FileHandle> duplicate(FileHandle file) override;
  IoResult<std::uint64_t> copy_range(FileHandle from, FileHandle to, std::uint64_t size) override;
  IoStatus flush(FileHandle file) override;
  IoStatus flush_folder_of(const std::string&) override { return Ok{}; }
  void close(FileHandle file) override { open_.erase(file.native); }
  IoStatus rename_replace(const std::string& from, const std::string& to) override;
  IoStatus remove_file(const std::string& path) override;

 private:
  struct OpenFile {
    std::shared_ptr<Bytes> bytes;
    std::shared_ptr<std::uint64_t> position;
    bool writable = false;
  };
  OpenFile* find(FileHandle file);
  FileHandle open(OpenFile file);

  std::size_t read_limit_;
  std::map<std::string, std::shared_ptr<Bytes>> files_;
  std::map<std::intptr_t, OpenFile> open_;
  std::intptr_t next_handle_ = 3;
};

}  // namespace vsi::test
