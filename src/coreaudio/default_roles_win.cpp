#include "coreaudio/default_roles.h"

#include "base/system_win.h"
#include "coreaudio/endpoints_win.h"
#include "win/error.h"

// Undocumented, but what the Sound control panel itself has used since Windows 7. The methods that
// we never call are only here to put SetDefaultEndpoint in its slot.
struct IPolicyConfig : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetMixFormat() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeviceFormat() = 0;
  virtual HRESULT STDMETHODCALLTYPE ResetDeviceFormat() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDeviceFormat() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProcessingPeriod() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetProcessingPeriod() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetShareMode() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetShareMode() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPropertyValue() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPropertyValue() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDefaultEndpoint(LPCWSTR id, ERole role) = 0;
};
__CRT_UUID_DECL(IPolicyConfig, 0xF8679F50, 0x850A, 0x41CF, 0x9C, 0x72, 0x43, 0x0F, 0x29, 0x02, 0x90,
                0xC8)

namespace orvella {
namespace {

constexpr CLSID kPolicyConfigClass{
    0x870AF99C, 0x171D, 0x4F9E, {0xAF, 0x0D, 0xE6, 0x3D, 0xF4, 0x0C, 0x2B, 0xC9}};

}  // namespace

std::array<std::string, kRoles.size()> read_default_capture_ids() {
  std::array<std::string, kRoles.size()> ids;
  const win::ComScope com;
  const auto enumerator = create_device_enumerator();
  if (!enumerator) return ids;
  for (std::size_t i = 0; i < kRoles.size(); ++i) {
    const auto device = default_capture_device(enumerator->Get(), kRoles[i]);
    if (device) ids[i] = endpoint_id(device->Get());
  }
  return ids;
}

Result<std::vector<Role>> switch_default_endpoint(std::string_view id,
                                                  std::span<const Role> roles) {
  const win::ComScope com;
  const auto policy =
      win::com_create<IUnknown>(kPolicyConfigClass).and_then([](const auto& object) {
        return win::com_query<IPolicyConfig>(object.Get());
      });
  if (!policy) return fail(win::hresult_text(policy.error()));
  const std::wstring wide_id = win::wide(id);
  std::vector<Role> refused;
  for (const Role role : roles) {
    if (FAILED((*policy)->SetDefaultEndpoint(wide_id.c_str(), static_cast<ERole>(role)))) {
      refused.push_back(role);
    }
  }
  return refused;
}

}  // namespace orvella
