// Owners for Windows handles.
#pragma once

#include <windows.h>

#include <utility>

namespace orvella::win {

// Calls Close on the handle when it goes. Null and INVALID_HANDLE_VALUE both count as none.
template <class T, auto Close>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T handle) : handle_(handle) {}
  Owned(Owned&& other) noexcept : handle_(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Owned() { reset(); }

  explicit operator bool() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
  [[nodiscard]] T get() const { return handle_; }

  // For a call that hands its result back through a pointer.
  [[nodiscard]] T* put() {
    reset();
    return &handle_;
  }

  T release() { return std::exchange(handle_, nullptr); }

  void reset(T handle = nullptr) {
    if (*this) Close(handle_);
    handle_ = handle;
  }

 private:
  T handle_ = nullptr;
};

using Handle = Owned<HANDLE, CloseHandle>;
using Key = Owned<HKEY, RegCloseKey>;
using OwnedWindow = Owned<HWND, DestroyWindow>;

}  // namespace orvella::win
