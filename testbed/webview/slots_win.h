// A COM object whose methods are given by their slot numbers. It shares no declaration with the
// shell, so a method that the shell has in the wrong slot misses here as it would on Windows.
#pragma once

#include "link/link_win.h"

#include <objbase.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>

// On 64-bit Windows every argument used here, a RECT included, travels as one word.
struct Word {
  std::uintptr_t bits;

  template <class T>
  T* to() const {
    return reinterpret_cast<T*>(bits);
  }
  int number() const { return static_cast<int>(bits); }
  std::string text() const { return narrow(to<const wchar_t>()); }
};

using Words = std::array<Word, 5>;

class SlotObject {
 public:
  using Methods = std::map<int, std::function<HRESULT(const Words&)>>;

  // With one reference. Once `usable` says no, every method fails.
  static IUnknown* make(
      std::vector<std::wstring> interfaces, Methods methods,
      std::function<bool()> usable = [] { return true; }) {
    return reinterpret_cast<IUnknown*>(
        new SlotObject(std::move(interfaces), std::move(methods), std::move(usable)));
  }

 private:
  using Thunk = HRESULT (*)(SlotObject*, Word, Word, Word, Word, Word);

  SlotObject(std::vector<std::wstring> interfaces, Methods methods, std::function<bool()> usable)
      : interfaces_(std::move(interfaces)),
        methods_(std::move(methods)),
        usable_(std::move(usable)) {
    interfaces_.push_back(L"00000000-0000-0000-c000-000000000046");
  }

  template <int... Slot>
  static const Thunk* thunks(std::integer_sequence<int, Slot...>) {
    static const Thunk table[] = {[](SlotObject* self, Word a, Word b, Word c, Word d, Word e) {
      return self->call(Slot, {a, b, c, d, e});
    }...};
    return table;
  }

  HRESULT call(int slot, const Words& words) {
    if (GetCurrentThreadId() != thread_)
      return refuse(slot, "from the wrong thread", RPC_E_WRONG_THREAD);
    if (slot == 0) return query(*words[0].to<IID>(), words[1].to<void*>());
    if (slot == 1) return ++references_;
    if (slot == 2) return --references_ > 0 ? references_ : (delete this, 0);
    if (!usable_()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    const auto method = methods_.find(slot);
    return method == methods_.end() ? refuse(slot, "which is not built", E_NOTIMPL)
                                    : method->second(words);
  }

  HRESULT query(const IID& id, void** out) {
    wchar_t text[39];
    StringFromGUID2(id, text, std::size(text));
    *out = nullptr;
    for (const std::wstring& known : interfaces_) {
      if (_wcsnicmp(text + 1, known.c_str(), known.size()) == 0)
        return *out = this, ++references_, S_OK;
    }
    return E_NOINTERFACE;
  }

  HRESULT refuse(int slot, const char* why, HRESULT result) const {
    std::fprintf(stderr, "web-view stand-in: slot %d of %s was called, %s\n", slot,
                 narrow(interfaces_.front()).c_str(), why);
    return result;
  }

  // First, where COM looks for it.
  const Thunk* table_ = thunks(std::make_integer_sequence<int, 128>());
  std::vector<std::wstring> interfaces_;
  Methods methods_;
  std::function<bool()> usable_;
  const DWORD thread_ = GetCurrentThreadId();
  int references_ = 1;
};

// Calls a method of one of the shell's objects by its slot.
template <class... Arguments>
HRESULT call_slot(IUnknown* object, int slot, Arguments... arguments) {
  void* const* table = *reinterpret_cast<void* const**>(object);
  return reinterpret_cast<HRESULT (*)(IUnknown*, Arguments...)>(table[slot])(object, arguments...);
}
