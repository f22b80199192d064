// Registry keys and loaded modules held by scope: closed or freed when the
// owner goes.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace vsi::win32 {

struct RegistryKeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using OwnedKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser>;

struct ModuleFreer {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using OwnedModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

}  // namespace vsi::win32
