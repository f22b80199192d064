// The one interface through which the installer touches files. posix/ and
// win32/ implement it for the program; the tests have an in-memory and a
// fault-injecting one. Every operation returns its failure as a value;
// interrupted system calls are retried inside the implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_error.h"

namespace vsi {

// An open file of the platform: a descriptor on POSIX, a HANDLE on Windows.
struct FileHandle {
  std::intptr_t native = -1;
  bool valid() const { return native != -1; }
};

enum class SeekFrom { begin, current, end };

// A game's lock, held by this process: a descriptor on POSIX, a mutex
// HANDLE on Windows.
struct GameLock {
  std::intptr_t native = -1;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when the path's metadata can be read, links followed: a file or a
  // directory exists; an empty path, a dangling link, a path holding a NUL
  // do not. Never an error.
  virtual bool exists(const std::string& path) = 0;

  // The path of the file itself that `path` names, every symbolic link on
  // the way resolved, so that files written beside the game sit beside the
  // real file and a link to it stays a link.
  virtual IoResult<std::string> resolve_links(const std::string& path) = 0;

  // Waits until this process holds the lock of the game whose real file is
  // at `path`, and gives it. One lock across processes (and threads) for one
  // game, which belongs to the game rather than to the file's inode (the
  // rename replaces it) and which the system releases when the process
  // ends, however it ends; no file is made for it. Files made by create_new
  // while it is held are the holder's: where the platform can, they are
  // removed should the process be asked to stop (SIGTERM, SIGINT, SIGHUP on
  // POSIX) before they were renamed or removed.
  virtual IoResult<GameLock> lock_game(const std::string& path) = 0;

  // Releases the lock; from then on a stop of the process removes nothing.
  virtual void unlock_game(GameLock lock) = 0;

  // Whether a plain file stands at `path`, links not followed: false when
  // nothing does; a link (even a dangling one), a folder or anything else
  // that is not a plain file fails with the system's error for it.
  virtual IoResult<bool> plain_file_at(const std::string& path) = 0;

  // Opens an existing plain file for reading (others may go on reading,
  // writing, deleting or renaming it). The open never waits: a folder, a
  // FIFO, a socket or a device is refused at once, with the system's error
  // for a folder, or for an invalid argument for anything else.
  virtual IoResult<FileHandle> open_read(const std::string& path) = 0;

  // Removes whatever file or link stands at `path`, then creates an empty
  // file there, open for writing at position 0. Never writes through a
  // link, and no other name shares the new file.
  virtual IoResult<FileHandle> create_new(const std::string& path) = 0;

  // Gives `file` the permission bits of `model` exactly and, where the
  // system lets this process, its owner and group.
  virtual IoStatus copy_owner_and_mode(FileHandle model, FileHandle file) = 0;

  // The size in bytes of an open file.
  virtual IoResult<std::uint64_t> file_length(FileHandle file) = 0;

  // Moves the position; a move before the beginning is refused, a move to or
  // past the end is accepted. Gives the new position.
  virtual IoResult<std::uint64_t> seek(FileHandle file, std::int64_t distance, SeekFrom from) = 0;

  // Reads up to `size` bytes at the position; 0 at the end of the file.
  virtual IoResult<std::size_t> read(FileHandle file, void* buffer, std::size_t size) = 0;

  // Writes up to `size` bytes at the position; may take fewer; 0 means the
  // system accepted none.
  virtual IoResult<std::size_t> write(FileHandle file, const void* buffer, std::size_t size) = 0;

  // A second handle on the same open file that shares its position.
  virtual IoResult<FileHandle> duplicate(FileHandle file) = 0;

  // Copies up to `size` bytes from `from`'s position to `to`'s position in
  // the kernel, advancing both; 0 when nothing could be copied this way
  // (the end of `from`, or no kernel copy for this pair: the caller then
  // falls back to reading and writing).
  virtual IoResult<std::uint64_t> copy_range(FileHandle from, FileHandle to, std::uint64_t size) = 0;

  // Flushes an open file's data to stable storage.
  virtual IoStatus flush(FileHandle file) = 0;

  // Asks the system to start writing the file's data to stable storage
  // without waiting, so that a later flush has less left to wait for. A
  // hint: no result, and nothing where the platform has no such call.
  virtual void start_flush(FileHandle) {}

  // Flushes the folder that holds `path`, so that a rename in it lasts
  // (where the platform makes renames last by other means, as it can).
  virtual IoStatus flush_folder_of(const std::string& path) = 0;

  // Releases the handle; its result is not tested.
  virtual void close(FileHandle file) = 0;

  // Renames `from` to `to`, replacing `to` when it exists.
  virtual IoStatus rename_replace(const std::string& from, const std::string& to) = 0;

  // Removes the file (a link itself, not what it points to).
  virtual IoStatus remove_file(const std::string& path) = 0;
};

// The file system of the platform the program was built for.
FileSystem& platform_file_system();

// Owns an open handle and closes it when the scope ends, unless closed before.
class ScopedFile {
 public:
  ScopedFile(FileSystem& fs, FileHandle handle) : fs_(&fs), handle_(handle) {}
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  ~ScopedFile() { close(); }

  FileHandle get() const { return handle_; }
  void close() {
    if (handle_.valid()) {
      fs_->close(handle_);
      handle_ = FileHandle{};
    }
  }

 private:
  FileSystem* fs_;
  FileHandle handle_;
};

}  // namespace vsi
