// The installer's file layer on the Win32 API.
#pragma once

#include "platform/file_system.h"

namespace vsi::win32 {

// Every path goes to the system through system_path (wide_path.h); a FileHandle
// holds a HANDLE. Files are opened with sharing for read, write and delete.
class Win32FileSystem final : public FileSystem {
 public:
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
  IoStatus flush_folder_of(const std::string& path) override;
  void close(FileHandle file) override;
  IoStatus rename_replace(const std::string& from, const std::string& to) override;
  IoStatus remove_file(const std::string& path) override;
};

}  // namespace vsi::win32
