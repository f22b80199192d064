// The installer's file layer on POSIX systems: plain descriptors, with the
// kernel's file-to-file copy where it has one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vsi {
namespace {

bool holds_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

int fd_of(FileHandle file) { return static_cast<int>(file.native); }
FileHandle handle_of(int fd) { return FileHandle{fd}; }

FileError last_error() { return FileError::os(errno); }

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

// Copies `in` from its position to its end into `out`: in the kernel while
// it can, then through a buffer.
IoStatus copy_to_end(int in, int out) {
  for (;;) {
    auto copied = kernel_copy(in, out, std::uint64_t{1} << 30);
    if (!copied) return fail(copied.error());
    if (*copied == 0) break;
  }
  std::vector<unsigned char> buffer(128 * 1024);
  for (;;) {
    auto got = read_some(in, buffer.data(), buffer.size());
    if (!got) return fail(got.error());
    if (*got == 0) return Ok{};
    for (std::size_t done = 0; done < *got;) {
      auto put = write_some(out, buffer.data() + done, *got - done);
      if (!put) return fail(put.error());
      if (*put == 0) return fail(FileError::write_whole_buffer());
      done += *put;
    }
  }
}

// Opens the copy's destination: created with the source's permissions when
// it is missing (`created` set), otherwise as it is, to be written over from
// its start and cut to the copy's length afterwards (the same bytes as
// cutting it first, without freeing and allocating all its blocks again).
IoResult<int> open_destination(const std::string& to, mode_t mode, bool& created) {
  for (;;) {
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      created = true;
      return fd;
    }
    if (errno == EINTR) continue;
    if (errno != EEXIST) return fail(last_error());
    fd = ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    // Removed between the two opens: try creating it again.
    if (errno != ENOENT) return fail(last_error());
  }
}

// Ends the file at its current position.
IoStatus cut_at_position(int fd) {
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  if (end < 0 || ::ftruncate(fd, end) != 0) return fail(last_error());
  return Ok{};
}

class PosixFileSystem final : public FileSystem {
 public:
  bool exists(const std::string& path) override {
    struct stat info;
    return !path.empty() && !holds_nul(path) && ::stat(path.c_str(), &info) == 0;
  }

  // A copy that fails leaves no file behind where it created one, so that a
  // half-written copy is never taken for a whole one later; a destination
  // that existed before is left as far as it was written.
  IoStatus copy_file(const std::string& from, const std::string& to) override {
    if (holds_nul(from) || holds_nul(to)) return fail(FileError::os(EINVAL));
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(last_error());
    struct stat info;
    const bool known = ::fstat(in, &info) == 0;
    // A folder is refused before the destination is touched: copying one
    // over the game would otherwise cut the game to nothing.
    if (!known || S_ISDIR(info.st_mode)) {
      const FileError error = known ? FileError::os(EISDIR) : last_error();
      ::close(in);
      return fail(error);
    }
    bool created = false;
    auto out = open_destination(to, info.st_mode & 07777, created);
    if (!out) {
      ::close(in);
      return fail(out.error());
    }
    IoStatus copied = copy_to_end(in, *out);
    if (copied) copied = cut_at_position(*out);
    ::close(*out);
    ::close(in);
    if (!copied && created) ::unlink(to.c_str());
    return copied;
  }

  IoResult<FileHandle> open_read(const std::string& path) override {
    return open_path(path, O_RDONLY, 0);
  }

  // The temporary file becomes the game's executable, hence the execute bits.
  IoResult<FileHandle> create_truncate(const std::string& path) override {
    return open_path(path, O_WRONLY | O_CREAT | O_TRUNC, 0777);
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
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    auto opened = open_path(parent.empty() ? std::string(".") : parent.string(), O_RDONLY | O_DIRECTORY, 0);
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
