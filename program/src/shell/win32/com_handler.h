// COM objects for WebView2's one-method handler interfaces (completion
// handlers and event handlers), made from a function, and a small owning
// pointer for the interfaces the shell holds.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <unknwn.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

namespace vsi::win32 {

// Holds one reference; releases it when replaced or destroyed.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) reset(std::exchange(other.pointer_, nullptr));
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes over a reference that the caller already holds.
  static ComPtr adopt(Interface* pointer) {
    ComPtr owned;
    owned.pointer_ = pointer;
    return owned;
  }
  // Adds a reference of its own.
  static ComPtr share(Interface* pointer) {
    if (pointer != nullptr) pointer->AddRef();
    return adopt(pointer);
  }

  void reset(Interface* pointer = nullptr) {
    if (pointer_ != nullptr) pointer_->Release();
    pointer_ = pointer;
  }
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For an out parameter: releases what is held first.
  Interface** put() {
    reset();
    return &pointer_;
  }

  // QueryInterface for a later interface; empty when the object lacks it.
  template <typename Other>
  ComPtr<Other> query() const {
    ComPtr<Other> other;
    if (pointer_ != nullptr && FAILED(pointer_->QueryInterface(__uuidof(Other), reinterpret_cast<void**>(other.put())))) {
      other.reset();
    }
    return other;
  }

 private:
  Interface* pointer_ = nullptr;
};

// Takes over a string that the callee allocated with CoTaskMemAlloc.
inline std::wstring take_co_string(LPWSTR text) {
  std::wstring owned = text != nullptr ? text : L"";
  if (text != nullptr) CoTaskMemFree(text);
  return owned;
}

template <typename Interface, typename Invoke>
class FunctionHandler;

// The handler answers QueryInterface for IUnknown and for its own interface
// only; the function's result is Invoke's. Nothing thrown leaves Invoke:
// the runtime's frames are below it.
template <typename Interface, typename... Args>
class FunctionHandler<Interface, HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> final : public Interface {
 public:
  explicit FunctionHandler(std::function<HRESULT(Args...)> function) : function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(Interface))) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return function_(args...);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  std::atomic<ULONG> references_{1};
  std::function<HRESULT(Args...)> function_;
};

// A new handler object with one reference, the caller's.
template <typename Interface, typename Function>
ComPtr<Interface> make_handler(Function function) {
  using Handler = FunctionHandler<Interface, decltype(&Interface::Invoke)>;
  return ComPtr<Interface>::adopt(new Handler(std::move(function)));
}

}  // namespace vsi::win32
