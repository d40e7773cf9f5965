// Registry values. The error is Windows' error number.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace orvella::win {

template <class T = void>
using RegistryResult = tl::expected<T, LSTATUS>;

struct RegistryValue {
  HKEY root;
  std::string_view key;
  std::string_view name;
};

// `view` is 0 or one of the RRF_SUBKEY_WOW64 flags.
RegistryResult<std::string> read_string(const RegistryValue& value, DWORD view = 0);
RegistryResult<std::uint32_t> read_dword(const RegistryValue& value);

// Creates the key when it is missing.
RegistryResult<> write_string(const RegistryValue& value, std::string_view text);
RegistryResult<> delete_value(const RegistryValue& value);

}  // namespace orvella::win
