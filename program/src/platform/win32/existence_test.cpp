/*
 * Decides whether a path exists on Windows. path_exists opens the path with no access rights; when
 * access or sharing refuses that open, directory_entry_exists reads the folder's listing and uses
 * is_link_entry to reject links.
 */
#include "platform/win32/existence_test.h"

#include <windows.h>

#include "platform/win32/wide_path.h"

namespace vsi::win32 {
namespace {

bool is_link_entry(const WIN32_FIND_DATAW& entry) {
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  // For a reparse point dwReserved0 holds its tag.
  return entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK || entry.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT;
}

// The folder's entry for a path that exists but cannot be opened.
bool directory_entry_exists(const std::wstring& path) {
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileExW(path.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  // The open followed links and was refused, so a link's entry does not prove its target exists.
  return !is_link_entry(entry);
}

}  // namespace

bool path_exists(const std::string& path) {
  auto wide = system_path(path);
  // A path that fails to convert or converts to empty counts as absent, not as an error.
  if (!wide || wide->empty()) return false;
  // Backup semantics let a folder open too; full sharing leaves other openers undisturbed.
  HANDLE file = CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) return directory_entry_exists(*wide);
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  bool readable = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  return readable;
}

}  // namespace vsi::win32
