/*
 * Reads, writes and deletes registry values, turning each Windows status into a RegistryResult and
 * converting text between narrow and wide strings on the way.
 */
#include "win/registry.h"

#include "base/system_win.h"

namespace orvella::win {
namespace {

RegistryResult<> checked(LSTATUS status) {
  if (status != ERROR_SUCCESS) return tl::unexpected(status);
  return {};
}

// `size` goes in as the buffer's size in bytes and comes back as the bytes used or needed, which
// the loop in read_string relies on.
LSTATUS read(const RegistryValue& value, DWORD flags, void* data, DWORD& size) {
  return RegGetValueW(value.root, wide(value.key).c_str(), wide(value.name).c_str(), flags, nullptr,
                      data, &size);
}

}  // namespace

RegistryResult<std::string> read_string(const RegistryValue& value, DWORD view) {
  std::wstring text;
  DWORD size = 512;
  LSTATUS status;
  do {
    // The first round has 256 units plus a spare one. After ERROR_MORE_DATA, `size` holds the
    // bytes needed, and the loop repeats in case the value grows between calls.
    text.assign(size / sizeof(wchar_t) + 1, L'\0');
    status = read(value, RRF_RT_REG_SZ | view, text.data(), size);
  } while (status == ERROR_MORE_DATA);
  return checked(status).map([&] { return narrow(text.c_str()); });
}

RegistryResult<std::uint32_t> read_dword(const RegistryValue& value) {
  std::uint32_t number = 0;
  DWORD size = sizeof number;
  return checked(read(value, RRF_RT_REG_DWORD, &number, size)).map([&] { return number; });
}

RegistryResult<> write_string(const RegistryValue& value, std::string_view text) {
  const std::wstring units = wide(text);
  // The byte count takes in the terminating null: "abc" is (3 + 1) * 2 = 8 bytes.
  return checked(RegSetKeyValueW(value.root, wide(value.key).c_str(), wide(value.name).c_str(),
                                 REG_SZ, units.c_str(),
                                 static_cast<DWORD>((units.size() + 1) * sizeof(wchar_t))));
}

RegistryResult<> delete_value(const RegistryValue& value) {
  return checked(RegDeleteKeyValueW(value.root, wide(value.key).c_str(), wide(value.name).c_str()));
}

}  // namespace orvella::win
