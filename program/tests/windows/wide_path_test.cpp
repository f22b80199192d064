// The path form handed to the Win32 API.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/wide_path.h"

namespace vsi::win32 {
namespace {

std::wstring current_directory() {
  std::vector<wchar_t> buffer(32768);
  DWORD units = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  std::wstring folder(buffer.data(), units);
  // Drops the backslash that a drive root such as "C:\" ends in, so the cases below can append
  // "\\name" the same way everywhere.
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

std::wstring system_form(const std::string& path) {
  auto converted = system_path(path);
  EXPECT_TRUE(converted.ok()) << path;
  // A failed conversion is reported as a test failure and gives an empty string, so the comparison
  // that follows fails as well.
  return converted ? converted.value() : std::wstring();
}

TEST(SystemPath, ShortAbsoluteAndExtendedPathsPassUnchanged) {
  const std::vector<std::string> unchanged = {
      "C:\\Games\\game.exe",
      "C:/Games/game.exe",
      "C:\\Games\\..\\game.exe",
      "\\\\server\\share\\game.exe",
      "\\\\?\\C:\\Games\\game.exe",
      "\\\\?\\C:\\Games/not a separator here",
      "\\??\\C:\\Games\\game.exe",
      "",
  };
  // These paths are short and either absolute, UNC or already extended, so only their UTF-16
  // conversion comes back: ".." and forward slashes are kept, and the empty path stays empty.
  for (const std::string& path : unchanged) {
    EXPECT_EQ(system_form(path), utf8_to_utf16(path).value()) << path;
  }
}

TEST(SystemPath, RelativePathsResolveAgainstTheCurrentDirectory) {
  const std::wstring here = current_directory();
  ASSERT_GE(here.size(), 3u);
  // A drive-letter current directory is required, because the rooted case is expected to land on
  // that same drive.
  ASSERT_EQ(here[1], L':');
  const std::wstring drive = here.substr(0, 2);
  struct Case {
    std::string given;
    std::wstring expected;
  };
  // Relative paths come back in extended form, made absolute against the current directory, with
  // "." and ".." removed and forward slashes turned into backslashes.
  const std::vector<Case> cases = {
      {"game.exe", L"\\\\?\\" + here + L"\\game.exe"},
      {"sub/../game.exe", L"\\\\?\\" + here + L"\\game.exe"},
      {".\\a\\b.exe", L"\\\\?\\" + here + L"\\a\\b.exe"},
      {"\\rooted\\game.exe", L"\\\\?\\" + drive + L"\\rooted\\game.exe"},
  };
  for (const Case& c : cases) EXPECT_EQ(system_form(c.given), c.expected) << c.given;
}

TEST(SystemPath, PathsFrom247UnitsOnAreMadeExtendedLength) {
  // "C:\" and then a name: the whole path counts exactly `units` UTF-16 units.
  for (std::size_t units : {246u, 247u, 260u, 300u, 1000u}) {
    // "C:\" is 3 units, so units - 3 letters make the whole path exactly `units` long; for
    // example, 247 gives 244 letters. At 246 the path passes unchanged, and from 247 on it gets
    // "\\?\".
    const std::string path = "C:\\" + std::string(units - 3, 'a');
    const std::wstring wide = utf8_to_utf16(path).value();
    const std::wstring expected = units < 247 ? wide : L"\\\\?\\" + wide;
    EXPECT_EQ(system_form(path), expected) << units;
  }
  // Units, not bytes: 200 Arabic letters are 400 bytes but 200 units.
  std::string arabic = "C:\\";
  // Each letter is two UTF-8 bytes but one UTF-16 unit, so this path is 403 bytes yet only 203
  // units, and stays below 247.
  for (int i = 0; i < 200; ++i) arabic += "\xd8\xb9";  // U+0639
  EXPECT_EQ(system_form(arabic), utf8_to_utf16(arabic).value());

  const std::string unc = "\\\\server\\share\\" + std::string(300, 'b');
  // A UNC path has its two leading backslashes replaced by "\\?\UNC\".
  EXPECT_EQ(system_form(unc), L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'b'));
  const std::string device = "\\\\.\\C:\\" + std::string(300, 'c');
  // A "\\.\" device path has that prefix replaced by "\\?\".
  EXPECT_EQ(system_form(device), L"\\\\?\\C:\\" + std::wstring(300, L'c'));
}

TEST(SystemPath, NulAndInvalidUtf8CannotBeHandedOver) {
  // The explicit length 6 keeps the embedded NUL, which would otherwise end the string at "C:\a".
  auto with_nul = system_path(std::string("C:\\a\0b", 6));
  ASSERT_FALSE(with_nul.ok());
  EXPECT_EQ(with_nul.error(), std::uint32_t{ERROR_INVALID_NAME});
  auto invalid = system_path("C:\\\xff.exe");
  ASSERT_FALSE(invalid.ok());
  EXPECT_EQ(invalid.error(), std::uint32_t{ERROR_NO_UNICODE_TRANSLATION});
}

TEST(SystemPath, ConvertsUtf8ToUtf16AndBack) {
  // U+1F3AE lies outside the 16-bit range, so in UTF-16 it becomes the surrogate pair D83C DFAE; a
  // lone high surrogate has no UTF-8 form and must fail.
  const std::string text = "C:\\\xd9\x81\xd9\x88\\\xf0\x9f\x8e\xae.exe";  // فو, then U+1F3AE
  const std::wstring wide = utf8_to_utf16(text).value();
  EXPECT_EQ(wide, std::wstring(L"C:\\\x0641\x0648\\\xD83C\xDFAE.exe"));
  EXPECT_EQ(utf16_to_utf8(wide).value(), text);
  EXPECT_FALSE(utf16_to_utf8(std::wstring(1, L'\xD800')).ok());
}

}  // namespace
}  // namespace vsi::win32
