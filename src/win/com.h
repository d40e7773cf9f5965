// COM: apartments, pointers, and objects of our own.
#pragma once

#include <objbase.h>
#include <wrl/client.h>

#include <atomic>
#include <tl/expected.hpp>
#include <utility>

#include "win/handle.h"

namespace orvella::win {

using Microsoft::WRL::ComPtr;

// A text that a COM call allocated for its caller.
using TaskText = Owned<wchar_t*, CoTaskMemFree>;

template <class T>
using ComResult = tl::expected<T, HRESULT>;

// COM for this thread. A thread that is already in the other kind of apartment stays there, which
// does for every use in this program. Declare it before the pointers that need it.
class [[nodiscard]] ComScope {
 public:
  explicit ComScope(COINIT apartment = COINIT_MULTITHREADED)
      : result_(CoInitializeEx(nullptr, apartment)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

  [[nodiscard]] HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

// The object that `call(Interface**)` hands back. Success without an object is the error 0.
template <class Interface, class Call>
ComResult<ComPtr<Interface>> com_get(Call call) {
  ComPtr<Interface> object;
  const HRESULT result = call(object.GetAddressOf());
  if (FAILED(result)) return tl::unexpected(result);
  if (!object) return tl::unexpected(S_OK);
  return object;
}

template <class Interface>
ComResult<ComPtr<Interface>> com_create(const CLSID& class_id) {
  return com_get<Interface>([&](Interface** out) {
    return CoCreateInstance(class_id, nullptr, CLSCTX_ALL, IID_PPV_ARGS(out));
  });
}

template <class Interface>
ComResult<ComPtr<Interface>> com_query(IUnknown* object) {
  return com_get<Interface>(
      [&](Interface** out) { return object->QueryInterface(IID_PPV_ARGS(out)); });
}

// The base of an object that implements one interface. Make it with make_com.
template <class Interface>
class ComObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (id != __uuidof(IUnknown) && id != __uuidof(Interface)) return E_NOINTERFACE;
    *out = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> references_ = 0;
};

template <class Object, class... Args>
ComPtr<Object> make_com(Args&&... args) {
  return ComPtr<Object>(new Object(std::forward<Args>(args)...));
}

}  // namespace orvella::win
