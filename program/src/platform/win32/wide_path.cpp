#include "platform/win32/wide_path.h"

#include <windows.h>

#include <climits>
#include <vector>

namespace vsi::win32 {
namespace {

// A path of this many UTF-16 units or more (the terminating NUL not
// counted) goes to the system in extended-length form.
constexpr std::size_t long_path_units = 247;

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool starts_with(std::wstring_view text, std::wstring_view prefix) {
  // substr clamps to the text, so a text shorter than the prefix just compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

bool is_extended_length(std::wstring_view path) {
  return starts_with(path, L"\\\\?\\") || starts_with(path, L"\\??\\");
}

// "C:\...", "C:/..." or "\\...": absolute as the system reads it.
bool is_absolute_as_is(std::wstring_view path) {
  // This is a drive letter, colon and separator; "C:x" is drive-relative and goes to
  // GetFullPathNameW instead.
  if (path.size() >= 3 && !is_separator(path[0]) && path[1] == L':' && is_separator(path[2])) return true;
  return path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
}

Result<std::wstring, std::uint32_t> full_path_name(const std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    DWORD units = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (units == 0) return fail(static_cast<std::uint32_t>(GetLastError()));
    // When the buffer is too small, the result counts the NUL: a 300-unit path in a 261-unit
    // buffer returns 301, the buffer grows to 301, and the next call returns 300.
    if (units < buffer.size()) return std::wstring(buffer.data(), units);
    // Too small: `units` is the size needed, NUL included.
    buffer.resize(units);
  }
}

// An absolute path from GetFullPathNameW (separators already "\") in
// extended-length form.
std::wstring extended_length(std::wstring_view absolute) {
  if (absolute.size() >= 3 && absolute[1] == L':' && absolute[2] == L'\\') {
    return L"\\\\?\\" + std::wstring(absolute);
  }
  // A device path \\.\X becomes \\?\X.
  if (starts_with(absolute, L"\\\\.\\")) return L"\\\\?\\" + std::wstring(absolute.substr(4));
  if (is_extended_length(absolute)) return std::wstring(absolute);
  // A UNC path \\server\share\x becomes \\?\UNC\server\share\x.
  if (starts_with(absolute, L"\\\\")) return L"\\\\?\\UNC\\" + std::wstring(absolute.substr(2));
  return std::wstring(absolute);
}

}  // namespace

Result<std::wstring, std::uint32_t> utf8_to_utf16(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return fail(std::uint32_t{ERROR_INVALID_NAME});
  // MultiByteToWideChar treats a zero length as an error, so empty text is answered here.
  if (text.empty()) return std::wstring();
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return fail(std::uint32_t{ERROR_FILENAME_EXCED_RANGE});
  const int bytes = static_cast<int>(text.size());
  // This call only measures; MB_ERR_INVALID_CHARS makes it fail on invalid UTF-8.
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, nullptr, 0);
  if (units == 0) return fail(static_cast<std::uint32_t>(GetLastError()));
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, wide.data(), units);
  return wide;
}

Result<std::string, std::uint32_t> utf16_to_utf8(std::wstring_view text) {
  if (text.empty()) return std::string();
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return fail(std::uint32_t{ERROR_NO_UNICODE_TRANSLATION});
  const int units = static_cast<int>(text.size());
  // WC_ERR_INVALID_CHARS makes a lone surrogate fail here instead of turning into a replacement
  // character.
  int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes == 0) return fail(static_cast<std::uint32_t>(GetLastError()));
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), units, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

Result<std::wstring, std::uint32_t> system_path(std::string_view path) {
  auto wide = utf8_to_utf16(path);
  if (!wide) return wide;
  const std::wstring& given = wide.value();
  if (given.empty() || is_extended_length(given)) return wide;
  // A path of 247 units or more, or a relative one, goes through GetFullPathNameW, which also
  // turns "/" into "\" and removes "." and ".." parts.
  if (given.size() < long_path_units && is_absolute_as_is(given)) return wide;
  auto absolute = full_path_name(given);
  if (!absolute) return absolute;
  return extended_length(absolute.value());
}

}  // namespace vsi::win32
