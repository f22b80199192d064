// The stand-in as an installed runtime's EmbeddedBrowserWebView.dll.
#include "standin_com.h"
#include "standin_engine.h"

using namespace vsi::standin;

// Records which copy was called, with its flags, then creates the environment tagged "runtime".
STDAPI CreateWebViewEnvironmentWithOptionsInternal(bool check_running_instance, int runtime_type,
                                                   PCWSTR user_data_folder, IUnknown* environment_options,
                                                   ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // Which copy of the stand-in was called: the runtime folder it lies in.
  HMODULE self = nullptr;
  wchar_t path[MAX_PATH] = L"";
  // Finds the module containing this very function without adding a reference, so the path names
  // the copy that was called. GetModuleFileNameW truncates a longer path to MAX_PATH.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&CreateWebViewEnvironmentWithOptionsInternal), &self);
  GetModuleFileNameW(self, path, MAX_PATH);
  record({{"export", "CreateWebViewEnvironmentWithOptionsInternal"},
          {"module", utf8(path)},
          {"check_running_instance", check_running_instance},
          {"runtime_type", runtime_type},
          {"options", environment_options != nullptr}});
  return create_environment("runtime", user_data_folder, handler);
}

STDAPI DllCanUnloadNow() {
  record({{"export", "DllCanUnloadNow"}});
  return S_FALSE;
}
