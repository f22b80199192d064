#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/existence_test.h"
#include "platform/win32/rename_replace.h"
#include "platform/win32/wide_path.h"

namespace vsi {
namespace win32 {
namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileError os_error(DWORD code) { return FileError::os(static_cast<std::int32_t>(code)); }
FileError last_error() { return os_error(GetLastError()); }

HANDLE native(FileHandle file) { return reinterpret_cast<HANDLE>(file.native); }
FileHandle wrap(HANDLE handle) { return FileHandle{reinterpret_cast<std::intptr_t>(handle)}; }

// One ReadFile or WriteFile moves at most this many bytes.
DWORD clamp_transfer(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD)); }

// CreateFileW with sharing for read, write and delete. `existed` (when
// given) tells whether OPEN_ALWAYS found the file already there.
IoResult<FileHandle> open_path(const std::string& path, DWORD access, DWORD disposition, bool* existed = nullptr) {
  auto wide = system_path(path);
  if (!wide) return fail(os_error(wide.error()));
  HANDLE handle = CreateFileW(wide->c_str(), access, share_all, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = GetLastError();
  if (handle == INVALID_HANDLE_VALUE) return fail(os_error(error));
  if (existed != nullptr) *existed = error == ERROR_ALREADY_EXISTS;
  return wrap(handle);
}

// Cuts an open file to length 0: by its allocation size, or, where that is
// refused (wine refuses it), by its end of file.
IoStatus truncate_to_empty(HANDLE handle) {
  FILE_ALLOCATION_INFO allocation{};
  if (SetFileInformationByHandle(handle, FileAllocationInfo, &allocation, sizeof allocation)) return Ok{};
  FILE_END_OF_FILE_INFO end_of_file{};
  if (SetFileInformationByHandle(handle, FileEndOfFileInfo, &end_of_file, sizeof end_of_file)) return Ok{};
  return fail(last_error());
}

}  // namespace

bool Win32FileSystem::exists(const std::string& path) { return path_exists(path); }

// A copy that fails leaves no file behind where it created one, so that a
// half-written copy is never taken for a whole one later; a destination that
// existed before is left as the system left it.
IoStatus Win32FileSystem::copy_file(const std::string& from, const std::string& to) {
  auto wide_from = system_path(from);
  if (!wide_from) return fail(os_error(wide_from.error()));
  auto wide_to = system_path(to);
  if (!wide_to) return fail(os_error(wide_to.error()));
  const bool destination_existed = GetFileAttributesW(wide_to->c_str()) != INVALID_FILE_ATTRIBUTES;
  if (CopyFileExW(wide_from->c_str(), wide_to->c_str(), nullptr, nullptr, nullptr, 0)) return Ok{};
  const FileError error = last_error();
  if (!destination_existed) DeleteFileW(wide_to->c_str());
  return fail(error);
}

IoResult<FileHandle> Win32FileSystem::open_read(const std::string& path) {
  return open_path(path, GENERIC_READ, OPEN_EXISTING);
}

IoResult<FileHandle> Win32FileSystem::create_truncate(const std::string& path) {
  bool existed = false;
  auto opened = open_path(path, GENERIC_WRITE, OPEN_ALWAYS, &existed);
  if (!opened) return opened;
  // OPEN_ALWAYS leaves an existing file's bytes in place.
  if (existed) {
    auto truncated = truncate_to_empty(native(*opened));
    if (!truncated) {
      CloseHandle(native(*opened));
      return fail(truncated.error());
    }
  }
  return opened;
}

IoResult<std::uint64_t> Win32FileSystem::file_length(FileHandle file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(native(file), &info)) return fail(last_error());
  return (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

IoResult<std::uint64_t> Win32FileSystem::seek(FileHandle file, std::int64_t distance, SeekFrom from) {
  DWORD method = from == SeekFrom::begin ? FILE_BEGIN : from == SeekFrom::current ? FILE_CURRENT : FILE_END;
  LARGE_INTEGER move{};
  move.QuadPart = distance;
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(native(file), move, &position, method)) return fail(last_error());
  return static_cast<std::uint64_t>(position.QuadPart);
}

IoResult<std::size_t> Win32FileSystem::read(FileHandle file, void* buffer, std::size_t size) {
  DWORD done = 0;
  if (!ReadFile(native(file), buffer, clamp_transfer(size), &done, nullptr)) {
    DWORD error = GetLastError();
    // The end of the data, reported as an error by some kinds of handle.
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return std::size_t{0};
    return fail(os_error(error));
  }
  return static_cast<std::size_t>(done);
}

IoResult<std::size_t> Win32FileSystem::write(FileHandle file, const void* buffer, std::size_t size) {
  DWORD done = 0;
  if (!WriteFile(native(file), buffer, clamp_transfer(size), &done, nullptr)) return fail(last_error());
  return static_cast<std::size_t>(done);
}

IoResult<FileHandle> Win32FileSystem::duplicate(FileHandle file) {
  HANDLE process = GetCurrentProcess();
  HANDLE copy = nullptr;
  if (!DuplicateHandle(process, native(file), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return fail(last_error());
  }
  return wrap(copy);
}

IoResult<std::uint64_t> Win32FileSystem::copy_range(FileHandle, FileHandle, std::uint64_t) {
  // Windows has no copy between two open handles; the caller reads and writes.
  return std::uint64_t{0};
}

// FlushFileBuffers wants a handle with write access; a file open for
// reading only is flushed through a second handle on it that has that
// access (the system's buffers belong to the file, not to one handle).
IoStatus Win32FileSystem::flush(FileHandle file) {
  if (FlushFileBuffers(native(file))) return Ok{};
  const DWORD error = GetLastError();
  if (error != ERROR_ACCESS_DENIED) return fail(os_error(error));
  HANDLE writable = ReOpenFile(native(file), GENERIC_WRITE, share_all, 0);
  if (writable == INVALID_HANDLE_VALUE) return fail(os_error(error));
  const BOOL flushed = FlushFileBuffers(writable);
  const DWORD flush_error = GetLastError();
  CloseHandle(writable);
  if (!flushed) return fail(os_error(flush_error));
  return Ok{};
}

IoStatus Win32FileSystem::flush_folder_of(const std::string&) {
  // NTFS journals a rename itself; a folder has no buffers to flush.
  return Ok{};
}

void Win32FileSystem::close(FileHandle file) { CloseHandle(native(file)); }

IoStatus Win32FileSystem::rename_replace(const std::string& from, const std::string& to) {
  return win32::rename_replace(from, to);
}

}  // namespace win32

FileSystem& platform_file_system() {
  static win32::Win32FileSystem file_system;
  return file_system;
}

}  // namespace vsi
