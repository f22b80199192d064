// The text of an operating-system error on Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/file_error.h"
#include "platform/win32/wide_path.h"

namespace vsi {
namespace {

// The system's own message for `code` from `module` (nullptr: the system
// table), as FormatMessageW returns it; `error` gets the lookup's error.
std::wstring system_message(DWORD code, HMODULE module, DWORD& error) {
  wchar_t buffer[2048];
  DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | (module ? FORMAT_MESSAGE_FROM_HMODULE : 0);
  DWORD units = FormatMessageW(flags, module, code, 0, buffer, 2048, nullptr);
  error = GetLastError();
  return std::wstring(buffer, units);
}

TEST(OsMessageText, IsTheSystemMessageWithoutItsLineBreak) {
  for (DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_NEGATIVE_SEEK,
                     ERROR_DISK_FULL}) {
    DWORD lookup_error = 0;
    std::wstring message = system_message(code, nullptr, lookup_error);
    ASSERT_FALSE(message.empty()) << code;
    ASSERT_EQ(message.back(), L'\n') << "the system's message ends in a line break";
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
      message.pop_back();
    const std::string expected = win32::utf16_to_utf8(message).value();
    EXPECT_EQ(os_message_text(static_cast<std::int32_t>(code)), expected);
    EXPECT_EQ(io_error_text(FileError::os(static_cast<std::int32_t>(code))),
              expected + " (os error " + std::to_string(code) + ")");
  }
}

TEST(OsMessageText, CodeWithoutMessageNamesTheLookupsError) {
  const DWORD code = 0xFFFF;  // no system message has this number
  DWORD lookup_error = 0;
  ASSERT_TRUE(system_message(code, nullptr, lookup_error).empty());
  ASSERT_NE(lookup_error, 0u);
  const std::string expected =
      "OS Error 65535 (FormatMessageW() returned error " + std::to_string(lookup_error) + ")";
  EXPECT_EQ(os_message_text(0xFFFF), expected);
  EXPECT_EQ(io_error_text(FileError::os(0xFFFF)), expected + " (os error 65535)");
}

TEST(OsMessageText, NtStatusIsLookedUpInNtdllWithoutBit28) {
  // STATUS_OBJECT_NAME_NOT_FOUND carried as an error code (bit 28 set).
  const std::uint32_t status = 0xC0000034;
  const std::int32_t code = static_cast<std::int32_t>(status | 0x10000000);
  const std::string suffix = " (os error " + std::to_string(code) + ")";
  ASSERT_EQ(suffix, " (os error -805306316)");

  DWORD lookup_error = 0;
  const std::wstring from_ntdll = system_message(status, GetModuleHandleW(L"NTDLL.DLL"), lookup_error);
  std::string expected;
  if (from_ntdll.empty()) {
    // No message table in this NTDLL (wine has none): the fallback names the
    // code that was looked up, bit 28 cleared, as a signed number.
    expected = "OS Error " + std::to_string(static_cast<std::int32_t>(status)) +
               " (FormatMessageW() returned error " + std::to_string(lookup_error) + ")";
    EXPECT_EQ(expected.substr(0, 20), "OS Error -1073741772");
  } else {
    std::wstring trimmed = from_ntdll;
    while (!trimmed.empty() && iswspace(trimmed.back())) trimmed.pop_back();
    expected = win32::utf16_to_utf8(trimmed).value();
  }
  EXPECT_EQ(os_message_text(code), expected);
  EXPECT_EQ(io_error_text(FileError::os(code)), expected + suffix);
}

TEST(OsMessageText, NegativeCodesKeepTheirSign) {
  // E_FAIL: bit 28 clear, negative as a signed number.
  const std::int32_t code = static_cast<std::int32_t>(0x80004005u);
  const std::string text = io_error_text(FileError::os(code));
  EXPECT_TRUE(text.ends_with(" (os error -2147467259)")) << text;
  EXPECT_FALSE(text.empty());
}

}  // namespace
}  // namespace vsi
