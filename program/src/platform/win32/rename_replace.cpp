#include "platform/win32/rename_replace.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/win32/wide_path.h"

namespace vsi::win32 {
namespace {

// FileRenameInfoEx and its record, as Windows 10 (1607) defines them; the
// mingw-w64 headers hide them behind a version test that _WIN32_WINNT
// values cannot pass.
constexpr auto file_rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD rename_flag_replace_if_exists = 0x1;
constexpr DWORD rename_flag_posix_semantics = 0x2;

struct RenameInfoEx {
  DWORD flags;
  HANDLE root_directory;
  DWORD file_name_length;  // bytes, terminating NUL not counted
  WCHAR file_name[1];
};

FileError os_error(DWORD code) { return FileError::os(static_cast<std::int32_t>(code)); }

// The rename through a handle opened for DELETE only. `refusal` is
// MoveFileExW's ERROR_ACCESS_DENIED, reported for most failures here.
IoStatus rename_by_handle(const std::wstring& from, const std::wstring& to, DWORD refusal) {
  HANDLE source = CreateFileW(from.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (source == INVALID_HANDLE_VALUE) return fail(os_error(refusal));

  // The record ends in the new name: its fixed part, the name, and a
  // terminating NUL behind it.
  const std::size_t name_bytes = to.size() * sizeof(wchar_t);
  const std::size_t record_size = offsetof(RenameInfoEx, file_name) + name_bytes + sizeof(wchar_t);
  if (record_size > MAXDWORD) {
    CloseHandle(source);
    return fail(os_error(refusal));
  }
  auto* record = static_cast<RenameInfoEx*>(std::calloc(1, std::max(record_size, sizeof(RenameInfoEx))));
  if (record == nullptr) {
    CloseHandle(source);
    return fail(FileError::out_of_memory());
  }
  record->flags = rename_flag_replace_if_exists | rename_flag_posix_semantics;
  record->root_directory = nullptr;
  record->file_name_length = static_cast<DWORD>(name_bytes);
  std::memcpy(reinterpret_cast<char*>(record) + offsetof(RenameInfoEx, file_name), to.c_str(),
              name_bytes + sizeof(wchar_t));

  BOOL renamed = SetFileInformationByHandle(source, file_rename_info_ex, record, static_cast<DWORD>(record_size));
  DWORD error = renamed ? ERROR_SUCCESS : GetLastError();
  std::free(record);
  CloseHandle(source);
  if (renamed) return Ok{};
  return fail(os_error(error == ERROR_DIR_NOT_EMPTY ? ERROR_DIR_NOT_EMPTY : refusal));
}

}  // namespace

IoStatus rename_replace(const std::string& from, const std::string& to) {
  auto wide_from = system_path(from);
  if (!wide_from) return fail(os_error(wide_from.error()));
  auto wide_to = system_path(to);
  if (!wide_to) return fail(os_error(wide_to.error()));
  // Write-through: the call returns once the rename is on disk, so that the
  // next step may count on it.
  if (MoveFileExW(wide_from->c_str(), wide_to->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Ok{};
  DWORD error = GetLastError();
  if (error != ERROR_ACCESS_DENIED) return fail(os_error(error));
  return rename_by_handle(*wide_from, *wide_to, error);
}

}  // namespace vsi::win32
