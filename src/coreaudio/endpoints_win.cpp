#include "coreaudio/endpoints_win.h"

#include "base/panic.h"
#include "base/scope_exit.h"
#include "base/system_win.h"
#include "win/error.h"

namespace orvella {
namespace {

constexpr PROPERTYKEY kFriendlyName{
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};
constexpr PROPERTYKEY kContainerId{
    {0x8C7ED206, 0x3F8A, 0x4827, {0xB3, 0xAB, 0xAE, 0x9E, 0x1F, 0xAE, 0xFC, 0x6C}}, 2};
constexpr PROPERTYKEY kAdapterName{
    {0x026E516E, 0xB814, 0x414B, {0x83, 0xCD, 0x85, 0x6D, 0x6F, 0xEF, 0x48, 0x22}}, 2};

std::string id_text(const wchar_t* id) { return id ? win::narrow_strict(id).value_or("") : ""; }

// Nothing when the property cannot be read; empty when it holds neither a text nor a GUID.
std::optional<std::string> property_text(IPropertyStore* store, const PROPERTYKEY& key) {
  PROPVARIANT value{};
  if (FAILED(store->GetValue(key, &value))) return std::nullopt;
  const ScopeExit clear([&] { PropVariantClear(&value); });
  if (value.vt == VT_LPWSTR && value.pwszVal) return win::narrow(value.pwszVal);
  if (value.vt == VT_BSTR && value.bstrVal) return win::narrow(value.bstrVal);
  wchar_t guid[39] = {};
  if (value.vt == VT_CLSID && value.puuid) StringFromGUID2(*value.puuid, guid, std::size(guid));
  return win::narrow(guid);
}

class NotificationClient final : public win::ComObject<IMMNotificationClient> {
 public:
  explicit NotificationClient(std::function<void(const EndpointNotice&)> on_notice)
      : on_notice_(std::move(on_notice)) {
    CoCreateFreeThreadedMarshaler(this, marshaler_.GetAddressOf());
  }

  // Free-threaded, since Windows calls it on threads of its own.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == __uuidof(IMarshal) && marshaler_) return marshaler_->QueryInterface(id, out);
    return ComObject::QueryInterface(id == __uuidof(IAgileObject) ? __uuidof(IUnknown) : id, out);
  }

  HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR id) override {
    return tell(id, {.kind = Kind::Added});
  }

  HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR id) override {
    return tell(id, {.kind = Kind::Removed});
  }

  HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR id, DWORD state) override {
    return tell(id, {.kind = Kind::StateChanged, .state = static_cast<std::uint32_t>(state)});
  }

  HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role,
                                                   LPCWSTR id) override {
    return tell(id, {.kind = Kind::DefaultChanged,
                     .capture = flow == eCapture,
                     .role = static_cast<Role>(role)});
  }

  HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR id, const PROPERTYKEY) override {
    return tell(id, {.kind = Kind::PropertyChanged});
  }

 private:
  using Kind = EndpointNotice::Kind;

  HRESULT tell(LPCWSTR id, EndpointNotice notice) const {
    (void)catch_panic([&] {
      notice.id = id_text(id);
      on_notice_(notice);
    });
    return S_OK;
  }

  std::function<void(const EndpointNotice&)> on_notice_;
  win::ComPtr<IUnknown> marshaler_;
};

class Registration final : public EndpointWatch {
 public:
  ~Registration() override {
    if (enumerator_) enumerator_->UnregisterEndpointNotificationCallback(client_.Get());
  }

  bool com_initialised() const override { return SUCCEEDED(com_.result()); }

  Result<> start(win::ComPtr<NotificationClient> client) {
    const auto enumerator = create_device_enumerator();
    if (!enumerator) {
      return fail("MMDeviceEnumerator 생성 실패: {}", win::hresult_text(enumerator.error()));
    }
    const HRESULT result = (*enumerator)->RegisterEndpointNotificationCallback(client.Get());
    if (FAILED(result)) {
      return fail("RegisterEndpointNotificationCallback 실패: {}", win::hresult_text(result));
    }
    client_ = std::move(client);
    enumerator_ = *enumerator;
    return {};
  }

 private:
  win::ComScope com_;
  win::ComPtr<NotificationClient> client_;  // Windows takes no reference of its own.
  win::ComPtr<IMMDeviceEnumerator> enumerator_;
};

}  // namespace

win::ComResult<win::ComPtr<IMMDeviceEnumerator>> create_device_enumerator() {
  return win::com_create<IMMDeviceEnumerator>(__uuidof(MMDeviceEnumerator));
}

win::ComResult<std::vector<win::ComPtr<IMMDevice>>> capture_devices(IMMDeviceEnumerator* enumerator,
                                                                    DWORD states,
                                                                    OnUnreadable unreadable) {
  const auto collection = win::com_get<IMMDeviceCollection>(
      [&](auto** out) { return enumerator->EnumAudioEndpoints(eCapture, states, out); });
  if (!collection) return tl::unexpected(collection.error());
  UINT count = 0;
  if (const HRESULT result = (*collection)->GetCount(&count); FAILED(result)) {
    return tl::unexpected(result);
  }
  std::vector<win::ComPtr<IMMDevice>> devices;
  for (UINT i = 0; i < count; ++i) {
    const auto device =
        win::com_get<IMMDevice>([&](auto** out) { return (*collection)->Item(i, out); });
    if (device) {
      devices.push_back(*device);
    } else if (unreadable == OnUnreadable::Fail) {
      return tl::unexpected(device.error());
    }
  }
  return devices;
}

std::string endpoint_id(IMMDevice* device) {
  win::TaskText id;
  return SUCCEEDED(device->GetId(id.put())) ? id_text(id.get()) : "";
}

std::optional<CaptureEndpoint> read_endpoint(IMMDevice* device) {
  const auto store = win::com_get<IPropertyStore>(
      [&](auto** out) { return device->OpenPropertyStore(STGM_READ, out); });
  if (!store) return std::nullopt;
  auto name = property_text(store->Get(), kFriendlyName);
  if (!name) return std::nullopt;
  return CaptureEndpoint{
      .name = std::move(*name),
      .id = endpoint_id(device),
      .container = property_text(store->Get(), kContainerId).value_or(""),
      .adapter_name = property_text(store->Get(), kAdapterName).value_or(""),
  };
}

win::ComResult<win::ComPtr<IMMDevice>> default_capture_device(IMMDeviceEnumerator* enumerator,
                                                              Role role) {
  return win::com_get<IMMDevice>([&](auto** out) {
    return enumerator->GetDefaultAudioEndpoint(eCapture, static_cast<ERole>(role), out);
  });
}

Result<std::vector<CaptureEndpoint>> read_capture_endpoints() {
  const win::ComScope com;
  const auto devices = create_device_enumerator().and_then(
      [](const auto& enumerator) { return capture_devices(enumerator.Get()); });
  if (!devices) return fail(win::hresult_text(devices.error()));
  std::vector<CaptureEndpoint> endpoints;
  for (const auto& device : *devices) {
    if (auto endpoint = read_endpoint(device.Get())) endpoints.push_back(std::move(*endpoint));
  }
  return endpoints;
}

Result<std::unique_ptr<EndpointWatch>> watch_endpoints(
    std::function<void(const EndpointNotice&)> on_notice) {
  auto registration = std::make_unique<Registration>();
  const auto started = registration->start(win::make_com<NotificationClient>(std::move(on_notice)));
  if (!started) return fail(started.error());
  return registration;
}

}  // namespace orvella
