// Owning handles and wide text.
#pragma once

#include <utf8cpp/utf8.h>
#include <windows.h>

#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace velkdevnode {

template <auto kRelease>
struct Releaser {
  template <typename T>
  void operator()(T* resource) const {
    kRelease(resource);
  }
};

template <typename T, auto kRelease>
using Owned = std::unique_ptr<T, Releaser<kRelease>>;

using Handle = Owned<void, CloseHandle>;

// Empty for either of the values by which Windows reports a failure.
template <typename Owner = Handle>
Owner own(HANDLE handle) {
  return Owner(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

inline std::wstring widen(std::string_view text) {
  std::wstring wide;
  utf8::utf8to16(text.begin(), text.end(), std::back_inserter(wide));
  return wide;
}

inline std::u16string units_of(std::wstring_view wide) { return {wide.begin(), wide.end()}; }

}  // namespace velkdevnode
