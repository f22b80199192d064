// How the shell names a failed system call in a start-up report.
#pragma once

#include <windows.h>

#include <string>

namespace vsi::win32 {

// "HRESULT 0x80070002 (The system cannot find the file specified.)": the
// code in hexadecimal and the system's text for it.
std::string hresult_text(HRESULT result);

// "Access is denied. (os error 5)" for a Win32 error code.
std::string os_error_text(DWORD code);

}  // namespace vsi::win32
