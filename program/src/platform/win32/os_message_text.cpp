// The system's message text for an error code (FormatMessageW).
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/file_error.h"
#include "platform/win32/wide_path.h"

namespace vsi {
namespace {

// An NT status carried as a Win32 error code.
constexpr std::uint32_t facility_nt_bit = 0x10000000;
constexpr DWORD message_buffer_units = 2048;

// Unicode White_Space: all of it lies in the Basic Multilingual Plane.
bool is_white_space(wchar_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string os_error_prefix(std::int32_t code) { return "OS Error " + std::to_string(code); }

}  // namespace

std::string os_message_text(std::int32_t code) {
  DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  HMODULE source = nullptr;
  std::uint32_t looked_up = static_cast<std::uint32_t>(code);
  if (looked_up & facility_nt_bit) {
    // NTDLL's message table holds the texts of NT status codes.
    source = GetModuleHandleW(L"NTDLL.DLL");
    if (source != nullptr) {
      flags |= FORMAT_MESSAGE_FROM_HMODULE;
      looked_up &= ~facility_nt_bit;
    }
  }
  const auto looked_up_signed = static_cast<std::int32_t>(looked_up);

  wchar_t buffer[message_buffer_units];
  DWORD units = FormatMessageW(flags, source, looked_up, 0, buffer, message_buffer_units, nullptr);
  if (units == 0) {
    const auto lookup_error = static_cast<std::int32_t>(GetLastError());
    return os_error_prefix(looked_up_signed) + " (FormatMessageW() returned error " + std::to_string(lookup_error) + ")";
  }
  std::wstring_view message(buffer, units);
  // A lone surrogate at the end is not white space, so trimming first
  // leaves the validity test unchanged.
  while (!message.empty() && is_white_space(message.back())) message.remove_suffix(1);
  auto text = win32::utf16_to_utf8(message);
  if (!text) return os_error_prefix(looked_up_signed) + " (FormatMessageW() returned invalid UTF-16)";
  return std::move(text).value();
}

}  // namespace vsi
