// Calls of the program to the system that wine takes without a trace (its
// versions of them are stubs that read nothing back): the stand-in, loaded
// before the program makes its window, puts a recorder in front of each in
// the program's import table, so that the record shows what was asked for,
// and in which order, before the real function runs.
#include <windows.h>
#include <dwmapi.h>
#include <shobjidl.h>

#include <cstdint>
#include <cstring>

#include "standin_com.h"
#include "standin_engine.h"

namespace vsi::standin {
namespace {

constexpr const wchar_t* program_window_class = L"VornelkaShellWindow";

decltype(&DwmSetWindowAttribute) real_set_window_attribute = nullptr;
decltype(&SetCurrentProcessExplicitAppUserModelID) real_set_app_identity = nullptr;
decltype(&DisableProcessWindowsGhosting) real_disable_ghosting = nullptr;

HRESULT WINAPI recorded_set_window_attribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
  DWORD number = 0;
  if (value != nullptr && size == sizeof number) std::memcpy(&number, value, sizeof number);
  const HRESULT result = real_set_window_attribute(window, attribute, value, size);
  record({{"system_call", "DwmSetWindowAttribute"}, {"attribute", attribute}, {"value", number}, {"size", size},
          {"hresult", static_cast<std::uint32_t>(result)}});
  return result;
}

// Whether this process has made its window yet (other runs of the program
// may have theirs).
bool program_window_exists() {
  bool found = false;
  EnumWindows(
      [](HWND window, LPARAM found) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[64] = L"";
        GetClassNameW(window, name, 64);
        if (process != GetCurrentProcessId() || lstrcmpW(name, program_window_class) != 0) return TRUE;
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HRESULT WINAPI recorded_set_app_identity(PCWSTR identity) {
  const HRESULT result = real_set_app_identity(identity);
  // The identity counts for the windows made after it: the program's own
  // must not exist yet.
  record({{"system_call", "SetCurrentProcessExplicitAppUserModelID"}, {"value", utf8(identity)},
          {"program_window_exists", program_window_exists()},
          {"hresult", static_cast<std::uint32_t>(result)}});
  return result;
}

// The program takes DwmSetWindowAttribute from the system folder at run
// time (dwmapi is not among the known DLLs, so it is not imported): its
// lookup through GetProcAddress hands out the recorder instead.
decltype(&GetProcAddress) real_get_proc_address = nullptr;

FARPROC WINAPI recorded_get_proc_address(HMODULE module, LPCSTR name) {
  FARPROC found = real_get_proc_address(module, name);
  const bool by_name = (reinterpret_cast<ULONG_PTR>(name) >> 16) != 0;
  if (found == nullptr || !by_name || std::strcmp(name, "DwmSetWindowAttribute") != 0) return found;
  real_set_window_attribute = reinterpret_cast<decltype(&DwmSetWindowAttribute)>(reinterpret_cast<void*>(found));
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&recorded_set_window_attribute));
}

VOID WINAPI recorded_disable_ghosting() {
  real_disable_ghosting();
  record({{"system_call", "DisableProcessWindowsGhosting"}});
}

// Replaces the program's import of `name` from `dll`; the real function
// when it was found.
void* replace_import(const char* dll, const char* name, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return nullptr;
  for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); entry->Name != 0;
       ++entry) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), name) != 0) continue;
      DWORD protection = 0;
      if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection)) return nullptr;
      void* real = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
      return real;
    }
  }
  return nullptr;
}

template <typename Function>
void recorded(const char* dll, const char* name, Function& real, Function recorder) {
  real = reinterpret_cast<Function>(replace_import(dll, name, reinterpret_cast<void*>(recorder)));
  if (real == nullptr) record({{"error", std::string("no import to record: ") + dll + "!" + name}});
}

}  // namespace

bool record_system_calls() {
  // Several copies of the stand-in may be loaded in one process (a loader
  // that is tried as an engine, then the engine): the first one records,
  // and stays loaded for good, since the import table then points into it.
  constexpr const wchar_t* marker = L"VSI_STANDIN_RECORDING_SYSTEM_CALLS";
  if (GetEnvironmentVariableW(marker, nullptr, 0) != 0) return true;
  SetEnvironmentVariableW(marker, L"1");
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&recorded_disable_ghosting)), &self);
  recorded("kernel32.dll", "GetProcAddress", real_get_proc_address, &recorded_get_proc_address);
  recorded("shell32.dll", "SetCurrentProcessExplicitAppUserModelID", real_set_app_identity, &recorded_set_app_identity);
  recorded("user32.dll", "DisableProcessWindowsGhosting", real_disable_ghosting, &recorded_disable_ghosting);
  return true;
}

}  // namespace vsi::standin
