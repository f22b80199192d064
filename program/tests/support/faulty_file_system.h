// A FileSystem that passes every call to another one and can make the k-th
// fallible operation fail (or every one from the k-th on), cut reads, writes and kernel copies short, or
// refuse kernel copies: for tests of what the installer does on each.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vsi::test {

struct OperationRecord {
  std::string name;  // "create_new", "seek", ...
  std::string path;  // the path it names, or of the file it works on (the destination for a rename)
};

class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  // Operations that can fail are numbered from 1 in the order they are
  // called; exists, start_flush, close and unlock_game cannot fail and are
  // not counted.
  std::uint64_t fail_at = 0;  // 0: none fails
  // The process stops at this operation, as when it is killed: it and
  // every later one fails, so no clean-up reaches the disk either (closing
  // still releases handles, as the system does for a killed process).
  std::uint64_t crash_at = 0;  // 0: no crash
  FileError injected = FileError::os(5);
  std::size_t most_per_transfer = 0;  // 0: no limit on read, write and copy_range
  bool kernel_copy = true;            // false: copy_range copies nothing
  bool real_flushes = true;           // false: flushes succeed without reaching the disk

  const std::vector<OperationRecord>& log() const { return log_; }
  std::uint64_t count() const { return log_.size(); }

  bool exists(const std::string& path) override;
  IoResult<std::string> resolve_links(const std::string& path) override;
  IoResult<GameLock> lock_game(const std::string& path) override;
  void unlock_game(GameLock lock) override;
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
  void start_flush(FileHandle file) override;
  IoStatus flush_folder_of(const std::string& path) override;
  void close(FileHandle file) override;
  IoStatus rename_replace(const std::string& from, const std::string& to) override;
  IoStatus remove_file(const std::string& path) override;

 private:
  // Records the operation; true when it is to fail.
  bool strikes(const char* name, const std::string& path);
  bool strikes(const char* name, FileHandle file);
  // Remembers which path a handle that an operation gave out stands for.
  IoResult<FileHandle> named(IoResult<FileHandle> opened, const std::string& path);
  std::size_t limited(std::size_t size) const;

  FileSystem& inner_;
  std::vector<OperationRecord> log_;
  std::map<std::intptr_t, std::string> paths_;
};

}  // namespace vsi::test
