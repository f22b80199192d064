// The installer's file layer on POSIX systems: plain descriptors, with the
// kernel's file-to-file copy where it has one.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "platform/posix/stop_cleanup.h"

namespace vsi {
namespace {

bool holds_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

int fd_of(FileHandle file) { return static_cast<int>(file.native); }
FileHandle handle_of(int fd) { return FileHandle{fd}; }

FileError last_error() { return FileError::os(errno); }

// The error for a thing that is not a plain file and not a folder (the
// same that plain_file_at gives).
constexpr int not_a_plain_file = EINVAL;

std::string folder_of(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Errors after which copy_file_range copied nothing and plain reading and
// writing may still work.
bool kernel_copy_unavailable(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
         error == EBADF || error == ETXTBSY;
}

// One copy_file_range call between the descriptors' positions; 0 when the
// kernel cannot copy between them (or `in` is at its end).
IoResult<std::uint64_t> kernel_copy(int in, int out, std::uint64_t size) {
  constexpr std::uint64_t most_per_call = std::uint64_t{1} << 30;
  const std::size_t wanted = static_cast<std::size_t>(size < most_per_call ? size : most_per_call);
  for (;;) {
    const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, wanted, 0);
    if (copied >= 0) return static_cast<std::uint64_t>(copied);
    if (errno == EINTR) continue;
    if (kernel_copy_unavailable(errno)) return std::uint64_t{0};
    return fail(last_error());
  }
}

IoResult<std::size_t> read_some(int fd, void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return fail(last_error());
  }
}

IoResult<std::size_t> write_some(int fd, const void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t put = ::write(fd, buffer, size);
    if (put >= 0) return static_cast<std::size_t>(put);
    if (errno != EINTR) return fail(last_error());
  }
}

class PosixFileSystem final : public FileSystem {
 public:
  bool exists(const std::string& path) override {
    struct stat info;
    return !path.empty() && !holds_nul(path) && ::stat(path.c_str(), &info) == 0;
  }

  IoResult<std::string> resolve_links(const std::string& path) override {
    if (holds_nul(path)) return fail(FileError::os(EINVAL));
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return fail(last_error());
    std::string result(resolved);
    std::free(resolved);
    return result;
  }

  // The lock of the folder that holds the game: a flock on the folder
  // itself, which stays the same folder whatever is renamed in it, and
  // which the kernel lets go when the process ends. Every game in one
  // folder shares it. A stop of the process while it is held removes the
  // files created under it.
  IoResult<GameLock> lock_game(const std::string& path) override {
    auto opened = open_path(folder_of(path), O_RDONLY | O_DIRECTORY, 0);
    if (!opened) return fail(opened.error());
    const int fd = fd_of(*opened);
    for (;;) {
      if (::flock(fd, LOCK_EX) == 0) break;
      if (errno == EINTR) continue;
      const FileError error = last_error();
      ::close(fd);
      return fail(error);
    }
    posix::begin_run_stop_cleanup();
    return GameLock{fd};
  }

  void unlock_game(GameLock lock) override {
    posix::end_run_stop_cleanup();
    ::close(static_cast<int>(lock.native));
  }

  IoResult<bool> plain_file_at(const std::string& path) override {
    if (holds_nul(path)) return fail(FileError::os(EINVAL));
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return false;
      return fail(last_error());
    }
    if (S_ISREG(info.st_mode)) return true;
    // The errors that opening it as a plain file, links not followed, gives.
    return fail(FileError::os(S_ISLNK(info.st_mode) ? ELOOP : S_ISDIR(info.st_mode) ? EISDIR : not_a_plain_file));
  }

  // Opened without waiting (a FIFO without a writer would hold a blocking
  // open for ever; a socket is refused by the open itself), and not even a
  // terminal becomes the process's. Blocking comes back only for a plain
  // file, for which it changes nothing.
  IoResult<FileHandle> open_read(const std::string& path) override {
    auto opened = open_path(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (!opened) return opened;
    const int fd = fd_of(*opened);
    struct stat info;
    FileError error;
    if (::fstat(fd, &info) != 0) {
      error = last_error();
    } else if (!S_ISREG(info.st_mode)) {
      error = FileError::os(S_ISDIR(info.st_mode) ? EISDIR : not_a_plain_file);
    } else if (const int flags = ::fcntl(fd, F_GETFL); flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      error = last_error();
    } else {
      return opened;
    }
    ::close(fd);
    return fail(error);
  }

  // Created for this process alone; copy_owner_and_mode gives it the game's
  // bits before anyone else may open it.
  IoResult<FileHandle> create_new(const std::string& path) override {
    if (auto removed = remove_file(path); !removed && removed.error() != FileError::os(ENOENT)) return fail(removed.error());
    // Marked before it exists, so that no stop comes between: under the
    // game's lock nothing else makes a file of this name.
    const bool marked = posix::run_under_way();
    if (marked) posix::remove_on_stop(path);
    auto created = open_path(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (!created && marked) posix::keep_on_stop(path);
    return created;
  }

  // The owner first: a change of owner clears the set-user and set-group
  // bits, which the mode then puts back. Only root may give a file to
  // another user, and only a member of the group to that group; where the
  // system refuses, the file stays this process's own.
  IoStatus copy_owner_and_mode(FileHandle model, FileHandle file) override {
    struct stat info;
    if (::fstat(fd_of(model), &info) != 0) return fail(last_error());
    if (::fchown(fd_of(file), info.st_uid, info.st_gid) != 0) (void)::fchown(fd_of(file), static_cast<uid_t>(-1), info.st_gid);
    if (::fchmod(fd_of(file), info.st_mode & 07777) != 0) return fail(last_error());
    return Ok{};
  }

  IoResult<std::uint64_t> file_length(FileHandle file) override {
    struct stat info;
    if (::fstat(fd_of(file), &info) != 0) return fail(last_error());
    return static_cast<std::uint64_t>(info.st_size);
  }

  IoResult<std::uint64_t> seek(FileHandle file, std::int64_t distance, SeekFrom from) override {
    const int whence = from == SeekFrom::begin ? SEEK_SET : from == SeekFrom::current ? SEEK_CUR : SEEK_END;
    const off_t position = ::lseek(fd_of(file), static_cast<off_t>(distance), whence);
    if (position < 0) return fail(last_error());
    return static_cast<std::uint64_t>(position);
  }

  IoResult<std::size_t> read(FileHandle file, void* buffer, std::size_t size) override {
    return read_some(fd_of(file), buffer, size);
  }

  IoResult<std::size_t> write(FileHandle file, const void* buffer, std::size_t size) override {
    return write_some(fd_of(file), buffer, size);
  }

  IoResult<FileHandle> duplicate(FileHandle file) override {
    const int fd = ::fcntl(fd_of(file), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return fail(last_error());
    return handle_of(fd);
  }

  IoResult<std::uint64_t> copy_range(FileHandle from, FileHandle to, std::uint64_t size) override {
    if (size == 0) return std::uint64_t{0};
    return kernel_copy(fd_of(from), fd_of(to), size);
  }

  IoStatus flush(FileHandle file) override {
    if (::fsync(fd_of(file)) != 0) return fail(last_error());
    return Ok{};
  }

  void start_flush(FileHandle file) override {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd_of(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;
#endif
  }

  IoStatus flush_folder_of(const std::string& path) override {
    if (holds_nul(path)) return fail(FileError::os(EINVAL));
    auto opened = open_path(folder_of(path), O_RDONLY | O_DIRECTORY, 0);
    if (!opened) return fail(opened.error());
    const int fd = fd_of(*opened);
    const bool flushed = ::fsync(fd) == 0;
    const FileError error = last_error();
    ::close(fd);
    if (!flushed) return fail(error);
    return Ok{};
  }

  void close(FileHandle file) override { ::close(fd_of(file)); }

  IoStatus rename_replace(const std::string& from, const std::string& to) override {
    if (holds_nul(from) || holds_nul(to)) return fail(FileError::os(EINVAL));
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(last_error());
    posix::keep_on_stop(from);
    return Ok{};
  }

  IoStatus remove_file(const std::string& path) override {
    if (holds_nul(path)) return fail(FileError::os(EINVAL));
    // Let go first, whether or not the removal works: after a run the name
    // may be another run's.
    posix::keep_on_stop(path);
    if (::unlink(path.c_str()) != 0) return fail(last_error());
    return Ok{};
  }

 private:
  static IoResult<FileHandle> open_path(const std::string& path, int flags, mode_t mode) {
    if (holds_nul(path)) return fail(FileError::os(EINVAL));
    for (;;) {
      const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
      if (fd >= 0) return handle_of(fd);
      if (errno != EINTR) return fail(last_error());
    }
  }
};

}  // namespace

FileSystem& platform_file_system() {
  static PosixFileSystem file_system;
  return file_system;
}

}  // namespace vsi
