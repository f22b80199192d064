/*
 * Gives each test its own folder under the system's temporary folder and deletes the whole tree
 * when the object is destroyed. It also gives tests whole-file reading and writing, and folder
 * creation, by UTF-8 path. Every file call here goes through the extended-length "\\?\" form, so
 * paths past 260 units work. path() itself stays in the plain long-name form that tests compare
 * against.
 */
#include "scratch_folder.h"

#include <windows.h>

#include <atomic>
#include <vector>

#include "platform/win32/wide_path.h"

namespace vsi::test {
namespace {

std::string narrow(const std::wstring& wide) { return win32::utf16_to_utf8(wide).value(); }

// Removes depth first. Each child's attributes are reset to normal so read-only files can be
// deleted, subfolders are emptied recursively, and the folder goes last, since RemoveDirectoryW
// fails on a folder that is not empty. Every failure is ignored.
void remove_tree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring child = folder + L"\\" + name;
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        remove_tree(child);
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::wstring extended(const std::string& absolute_path) {
  return L"\\\\?\\" + win32::utf8_to_utf16(absolute_path).value();
}

ScratchFolder::ScratchFolder() {
  // The process id and this atomic counter together keep names distinct across folders of one
  // process and across processes; being atomic, it still hands out different numbers when
  // constructions run at once.
  static std::atomic<unsigned> counter{0};
  std::vector<wchar_t> temp(MAX_PATH + 1);
  DWORD units = GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
  std::wstring folder(temp.data(), units);
  // GetTempPathW returns a trailing backslash; dropping it lets operator/ add exactly one.
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  // A long name of the temporary folder, so that tests compare full paths.
  std::vector<wchar_t> full(32768);
  units = GetLongPathNameW(folder.c_str(), full.data(), static_cast<DWORD>(full.size()));
  // The long name is taken only when the call succeeded and the name fit; otherwise the form from
  // GetTempPathW stays.
  if (units > 0 && units < full.size()) folder.assign(full.data(), units);
  folder += L"\\vsi-win-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
  CreateDirectoryW(folder.c_str(), nullptr);
  path_ = narrow(folder);
}

ScratchFolder::~ScratchFolder() { remove_tree(extended(path_)); }

bool write_whole_file(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A short write counts as a failure, just like an error from WriteFile.
  return ok && written == bytes.size();
}

bool read_whole_file(const std::string& path, std::string& bytes) {
  HANDLE file = CreateFileW(extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes.clear();
  char buffer[4096];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return ok;
}

bool make_folder(const std::string& path) { return CreateDirectoryW(extended(path).c_str(), nullptr) != 0; }

}  // namespace vsi::test
