#include "platform/win32/game_lock.h"

#include <windows.h>
#include <sddl.h>

#include <cstdint>

#include "platform/win32/wide_path.h"

namespace vsi::win32 {
namespace {

FileError last_error() { return FileError::os(static_cast<std::int32_t>(GetLastError())); }

// The game's full path in one spelling for all the ways it can be given
// (relative, short names, "/" for "\", letter case): the path of the file
// that a handle on it stands for, in capitals as the system compares
// names. Where the system cannot tell the handle's path, the absolute path.
IoResult<std::wstring> path_as_compared(const std::string& path) {
  auto wide = system_path(path);
  if (!wide) return fail(FileError::os(static_cast<std::int32_t>(wide.error())));
  HANDLE file = CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail(last_error());
  std::wstring full(32768, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, full.data(), static_cast<DWORD>(full.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(file);
  if (length == 0 || length >= full.size())
    length = GetFullPathNameW(wide->c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return fail(FileError::os(ERROR_FILENAME_EXCED_RANGE));
  full.resize(length);
  std::wstring upper(full.size(), L'\0');
  const int mapped = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, full.data(), static_cast<int>(full.size()),
                                   upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (mapped <= 0) return fail(last_error());
  upper.resize(static_cast<std::size_t>(mapped));
  return upper;
}

// A name of fixed length whatever the path's (FNV-1a over its UTF-16
// units): two games whose names collide only wait for each other.
std::wstring mutex_name(const std::wstring& path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (wchar_t unit : path) {
    hash ^= static_cast<std::uint16_t>(unit);
    hash *= 1099511628211ull;
  }
  std::wstring name = L"Global\\vornelka-arabic-installer-game-";
  for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 0xf];
  return name;
}

// Every user may wait for and release the mutex, so that runs of two users
// on one game take turns too.
constexpr DWORD mutex_access = SYNCHRONIZE | MUTEX_MODIFY_STATE;

HANDLE open_mutex(const std::wstring& name) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100001;;;WD)", SDDL_REVISION_1, &descriptor,
                                                           nullptr))
    attributes.lpSecurityDescriptor = descriptor;
  HANDLE mutex = CreateMutexExW(&attributes, name.c_str(), 0, mutex_access);
  const DWORD error = GetLastError();
  if (descriptor != nullptr) LocalFree(descriptor);
  SetLastError(error);
  return mutex;
}

}  // namespace

IoResult<GameLock> lock_game(const std::string& path) {
  auto compared = path_as_compared(path);
  if (!compared) return fail(compared.error());
  HANDLE mutex = open_mutex(mutex_name(*compared));
  if (mutex == nullptr) return fail(last_error());
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    const FileError error = last_error();
    CloseHandle(mutex);
    return fail(error);
  }
  return GameLock{reinterpret_cast<std::intptr_t>(mutex)};
}

void unlock_game(GameLock lock) {
  HANDLE mutex = reinterpret_cast<HANDLE>(lock.native);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

}  // namespace vsi::win32
