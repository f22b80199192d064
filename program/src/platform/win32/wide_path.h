// Paths as the Win32 API takes them: UTF-16 with a terminating NUL, in the
// extended-length form ("\\?\C:\...") where the legacy 260-character limit
// or a relative path would otherwise get in the way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace vsi::win32 {

// UTF-8 → UTF-16. Fails with ERROR_INVALID_NAME for a text holding a NUL
// (it cannot be handed to the system) and ERROR_NO_UNICODE_TRANSLATION for
// one that is not valid UTF-8.
Result<std::wstring, std::uint32_t> utf8_to_utf16(std::string_view text);

// UTF-16 → UTF-8; nothing when the units are not valid UTF-16.
Result<std::string, std::uint32_t> utf16_to_utf8(std::wstring_view text);

// The path to hand to the system for a UTF-8 path:
// - already in extended-length form ("\\?\" or "\??\"): unchanged;
// - shorter than 247 UTF-16 units and absolute ("C:\...", "C:/...", or
//   starting with two separators): unchanged;
// - otherwise (relative, root-relative, drive-relative or long): made
//   absolute against the current directory with GetFullPathNameW and put
//   into extended-length form ("\\?\C:\...", "\\?\UNC\server\...").
// The failure is a Win32 error code.
Result<std::wstring, std::uint32_t> system_path(std::string_view path);

}  // namespace vsi::win32
