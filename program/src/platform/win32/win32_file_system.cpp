#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/existence_test.h"
#include "platform/win32/game_lock.h"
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

// CreateFileW with sharing for read, write and delete.
IoResult<FileHandle> open_path(const std::string& path, DWORD access, DWORD disposition,
                               DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  auto wide = system_path(path);
  if (!wide) return fail(os_error(wide.error()));
  HANDLE handle = CreateFileW(wide->c_str(), access, share_all, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(last_error());
  return wrap(handle);
}

bool is_not_found(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The attributes that a file's kind and content do not decide and that the
// game's file carries over to its replacement.
constexpr DWORD kept_attributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

bool Win32FileSystem::exists(const std::string& path) { return path_exists(path); }

// Only a link in the last part of the path puts the file elsewhere: a
// junction or a link among the folders leads to the very folder that files
// made beside the path land in. A path whose last part is no reparse point
// is the file's own; for one that is, the final path of the file that the
// open handle stands for, in the system's extended-length form, which every
// operation takes unchanged.
IoResult<std::string> Win32FileSystem::resolve_links(const std::string& path) {
  auto wide = system_path(path);
  if (!wide) return fail(os_error(wide.error()));
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
  auto opened = open_path(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (!opened) return fail(opened.error());
  HANDLE handle = native(*opened);
  // Room for the longest path the system has: wine does not tell the size
  // it would need.
  std::wstring final_path(32768, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(handle, final_path.data(), static_cast<DWORD>(final_path.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= final_path.size()) {
    const FileError error = length == 0 ? last_error() : os_error(ERROR_FILENAME_EXCED_RANGE);
    CloseHandle(handle);
    return fail(error);
  }
  final_path.resize(length);
  CloseHandle(handle);
  auto text = utf16_to_utf8(final_path);
  if (!text) return fail(os_error(ERROR_NO_UNICODE_TRANSLATION));
  return *text;
}

IoResult<GameLock> Win32FileSystem::lock_game(const std::string& path) { return win32::lock_game(path); }

void Win32FileSystem::unlock_game(GameLock lock) { win32::unlock_game(lock); }

// The entry itself, links not followed: a symbolic link or a junction is a
// reparse point, whatever it points to. A folder gets the error that
// opening it as a file gives.
IoResult<bool> Win32FileSystem::plain_file_at(const std::string& path) {
  auto wide = system_path(path);
  if (!wide) return fail(os_error(wide.error()));
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (is_not_found(error)) return false;
    return fail(os_error(error));
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return fail(os_error(ERROR_CANT_ACCESS_FILE));
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return fail(os_error(ERROR_ACCESS_DENIED));
  return true;
}

// Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened at all. A
// pipe, a console or another device opens without waiting (a pipe with no
// free instance is refused at once) and is refused by its handle's type.
IoResult<FileHandle> Win32FileSystem::open_read(const std::string& path) {
  auto opened = open_path(path, GENERIC_READ, OPEN_EXISTING);
  if (!opened || GetFileType(native(*opened)) == FILE_TYPE_DISK) return opened;
  CloseHandle(native(*opened));
  return fail(os_error(ERROR_INVALID_PARAMETER));
}

// DeleteFileW removes a link itself; CREATE_NEW then never opens what
// another name shares.
IoResult<FileHandle> Win32FileSystem::create_new(const std::string& path) {
  if (auto removed = remove_file(path); !removed && !is_not_found(static_cast<DWORD>(removed.error().os_code)))
    return fail(removed.error());
  return open_path(path, GENERIC_WRITE, CREATE_NEW);
}

// The file attributes (read-only, hidden, ...). The owner stays the user
// the program runs as: only a process with the restore privilege may give
// a file to another one, and the folder's inherited permissions apply to
// the new file as they did to the old.
IoStatus Win32FileSystem::copy_owner_and_mode(FileHandle model, FileHandle file) {
  FILE_BASIC_INFO info{};
  if (!GetFileInformationByHandleEx(native(model), FileBasicInfo, &info, sizeof info)) return fail(last_error());
  FILE_BASIC_INFO changed{};  // times of 0 are left as they are
  changed.FileAttributes = info.FileAttributes & kept_attributes;
  if (changed.FileAttributes == 0) changed.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(native(file), FileBasicInfo, &changed, sizeof changed)) return fail(last_error());
  return Ok{};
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

// The renames are made with MOVEFILE_WRITE_THROUGH, which returns only once
// the rename is on disk. A folder opened for writing can be flushed as well
// on NTFS; where the file system refuses (FAT, network shares, wine), the
// write-through rename is what there is.
IoStatus Win32FileSystem::flush_folder_of(const std::string& path) {
  auto wide = system_path(path);
  if (!wide) return fail(os_error(wide.error()));
  std::wstring folder = *wide;
  const std::size_t cut = folder.find_last_of(L"\\/");
  folder.resize(cut == std::wstring::npos ? 0 : cut + 1);
  if (folder.empty()) folder = L".";
  HANDLE handle = CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Ok{};
  FlushFileBuffers(handle);
  CloseHandle(handle);
  return Ok{};
}

void Win32FileSystem::close(FileHandle file) { CloseHandle(native(file)); }

IoStatus Win32FileSystem::rename_replace(const std::string& from, const std::string& to) {
  return win32::rename_replace(from, to);
}

// A read-only file (the game's attributes were given to it) is made
// writable first: DeleteFileW refuses it otherwise.
IoStatus Win32FileSystem::remove_file(const std::string& path) {
  auto wide = system_path(path);
  if (!wide) return fail(os_error(wide.error()));
  if (DeleteFileW(wide->c_str())) return Ok{};
  const DWORD error = GetLastError();
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return fail(os_error(error));
  if (!SetFileAttributesW(wide->c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) || !DeleteFileW(wide->c_str()))
    return fail(last_error());
  return Ok{};
}

}  // namespace win32

FileSystem& platform_file_system() {
  static win32::Win32FileSystem file_system;
  return file_system;
}

}  // namespace vsi
