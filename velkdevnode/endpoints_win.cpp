#include "velkdevnode/endpoints_win.h"

#include <mmdeviceapi.h>
#include <wrl/client.h>

#include "velkdevnode/handles_win.h"
#include "velkdevnode/text.h"

namespace velkdevnode {

// Undocumented. Outside the unnamed namespace, where the compiler would conclude that nothing
// implements it and optimise the call away.
struct IPolicyConfig : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Slot3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot7() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot8() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot9() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot10() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot11() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot12() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDefaultEndpoint(LPCWSTR id, ERole role) = 0;
};

namespace {

using Microsoft::WRL::ComPtr;

constexpr CLSID kPolicyConfigClass = {
    0x870AF99C, 0x171D, 0x4F9E, {0xAF, 0x0D, 0xE6, 0x3D, 0xF4, 0x0C, 0x2B, 0xC9}};
constexpr IID kPolicyConfigId = {
    0xF8679F50, 0x850A, 0x41CF, {0x9C, 0x72, 0x43, 0x0F, 0x29, 0x02, 0x90, 0xC8}};
constexpr PROPERTYKEY kFriendlyName = {
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};

bool enter_com_mta() { return SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }

ComPtr<IMMDeviceEnumerator> create_device_enumerator() {
  ComPtr<IMMDeviceEnumerator> enumerator;
  const HRESULT result = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                          IID_PPV_ARGS(&enumerator));
  return SUCCEEDED(result) ? enumerator : nullptr;
}

std::string read_friendly_name(IMMDevice* device) {
  ComPtr<IPropertyStore> store;
  PROPVARIANT storage{};
  if (FAILED(device->OpenPropertyStore(STGM_READ, &store)) || !store ||
      FAILED(store->GetValue(kFriendlyName, &storage))) {
    return "";
  }
  const Owned<PROPVARIANT, PropVariantClear> value(&storage);
  if ((value->vt != VT_LPWSTR && value->vt != VT_BSTR) || !value->pwszVal) return "";
  return to_utf8_lossy(units_of(value->pwszVal));
}

std::optional<EndpointInfo> read_endpoint_info(IMMDevice* device) {
  wchar_t* text = nullptr;
  if (!device || FAILED(device->GetId(&text)) || !text) return std::nullopt;
  const Owned<wchar_t, CoTaskMemFree> owner(text);
  const auto id = to_utf8(units_of(text));
  if (!id) return std::nullopt;
  return EndpointInfo{*id, read_friendly_name(device)};
}

class CoreAudioEndpoints final : public Endpoints {
 public:
  ~CoreAudioEndpoints() override {
    if (com_entered_) CoUninitialize();
  }

  std::vector<EndpointInfo> read_active_endpoints() override {
    const auto enumerator = create_device_enumerator();
    ComPtr<IMMDeviceCollection> devices;
    UINT count = 0;
    if (!enumerator ||
        FAILED(enumerator->EnumAudioEndpoints(eCapture, DEVICE_STATE_ACTIVE, &devices)) ||
        !devices || FAILED(devices->GetCount(&count))) {
      return {};
    }
    std::vector<EndpointInfo> endpoints;
    for (UINT index = 0; index < count; ++index) {
      ComPtr<IMMDevice> device;
      if (FAILED(devices->Item(index, &device))) continue;
      if (auto info = read_endpoint_info(device.Get())) endpoints.push_back(std::move(*info));
    }
    return endpoints;
  }

  std::optional<EndpointInfo> read_role_default_endpoint(Role role) override {
    const auto enumerator = create_device_enumerator();
    ComPtr<IMMDevice> device;
    if (!enumerator ||
        FAILED(enumerator->GetDefaultAudioEndpoint(eCapture, ERole(role), &device))) {
      return std::nullopt;
    }
    return read_endpoint_info(device.Get());
  }

  tl::expected<void, PolicyFailure> set_role_default_endpoint(const std::string& id,
                                                              Role role) override {
    using enum PolicyFailure::Step;
    const auto failure = [](PolicyFailure::Step step, HRESULT result) {
      return tl::unexpected(PolicyFailure{step, FAILED(result) ? ErrorCode(result) : 0});
    };

    ComPtr<IUnknown> object;
    HRESULT result =
        CoCreateInstance(kPolicyConfigClass, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&object));
    if (FAILED(result) || !object) return failure(kCreate, result);

    ComPtr<IPolicyConfig> policy;
    result =
        object->QueryInterface(kPolicyConfigId, reinterpret_cast<void**>(policy.GetAddressOf()));
    if (FAILED(result) || !policy) return failure(kQuery, result);

    result = policy->SetDefaultEndpoint(widen(id).c_str(), ERole(role));
    if (FAILED(result)) return failure(kSet, result);
    return {};
  }

 private:
  const bool com_entered_ = enter_com_mta();
};

}  // namespace

std::unique_ptr<Endpoints> open_core_audio_endpoints() {
  return std::make_unique<CoreAudioEndpoints>();
}

}  // namespace velkdevnode
