// Functions of DLLs that are not among the system's known DLLs, taken at
// run time from the system folder only: a static import of such a DLL is
// looked for beside the program first, where anything may lie (an
// installer is run from a Downloads folder).
#pragma once

#include <windows.h>

namespace vsi::win32 {

// The function `name` of the system folder's `dll`; nullptr when either is
// missing. The DLL stays loaded: callers keep the pointer.
template <typename Pointer>
Pointer system_function(const wchar_t* dll, const char* name) {
  HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Pointer>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace vsi::win32
