/*
 * Formats a failed HRESULT or Win32 code as readable text for start-up reports, reusing the system
 * message lookup.
 */
#include "shell/win32/error_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/file_error.h"

namespace vsi::win32 {

std::string hresult_text(HRESULT result) {
  char hex[16];
  // Eight uppercase hex digits, zero-padded.
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(result));
  return std::string("HRESULT ") + hex + " (" + os_message_text(static_cast<std::int32_t>(result)) + ")";
}

std::string os_error_text(DWORD code) { return io_error_text(FileError::os(static_cast<std::int32_t>(code))); }

}  // namespace vsi::win32
