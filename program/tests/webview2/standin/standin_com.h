// What every object of the stand-in engine shares: reference counting and
// QueryInterface over the interfaces it declares, the record of calls it was
// not built to serve, and the string conversions of the COM boundary.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <string_view>

#include "shell/win32/webview2_abi.h"

namespace vsi::standin {

// Records a call of a method that the stand-in does not serve.
HRESULT not_served(const char* method);

// Whether the stand-in plays a runtime of the first release only, which
// answers none of the later interfaces (ICoreWebView2Controller2, ...).
bool refuses_interface(REFIID iid);

std::string utf8(std::wstring_view text);
std::string utf8(LPCWSTR text);  // "" for null
std::wstring wide(std::string_view text);
// A copy in CoTaskMem for an out LPWSTR (the caller frees it).
HRESULT task_string(std::wstring_view text, LPWSTR* out);

template <class Interface>
struct StubsOf;

// IUnknown for one interface and those it derives from.
template <class Interface>
struct ComObject : Interface {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid != IID_IUnknown && (!StubsOf<Interface>::answers(iid) || refuses_interface(iid))) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<Interface*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  // Objects are deleted through Release only; the interfaces themselves have
  // no virtual destructor (it would shift their slots).
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace vsi::standin
