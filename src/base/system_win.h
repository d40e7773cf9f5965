// The few Windows helpers that base itself needs. The rest are in src/win.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvella::win {

std::wstring wide(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view text);
// Nothing when there is an unpaired surrogate.
std::optional<std::string> narrow_strict(std::wstring_view text);

// Windows' message for an error number or HRESULT, in the user's language; empty when it has none.
std::string system_message(unsigned long code);

// Whether an error number says that a file, or something on its path, does not exist.
bool means_not_found(DWORD code);

std::optional<std::wstring> environment_variable(std::string_view name);
// Nothing also when the value is not valid Unicode.
std::optional<std::string> environment_text(std::string_view name);

template <class FunctionPointer>
FunctionPointer find_export(HMODULE module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<FunctionPointer>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace orvella::win
