// The enumerator, its endpoints and notifications, and the policy object.
#include "audio/stand_in_win.h"

#include <audioclient.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>

#include <map>
#include <memory>
#include <thread>

// Declared without methods because only its identity matters here: policy_object compares the
// requested id with it and answers calls from its own table.
struct IPolicyConfig : IUnknown {};
__CRT_UUID_DECL(IPolicyConfig, 0xF8679F50, 0x850A, 0x41CF, 0x9C, 0x72, 0x43, 0x0F, 0x29, 0x02, 0x90,
                0xC8)

namespace {

// What core_audio.js tells of an endpoint, in this order.
enum Fact { kId, kName, kContainer, kAdapter, kState, kFactCount };

// One endpoint's facts, copied from its Device, so a store stays usable after the Device is
// released.
class PropertyStore final : public Object<IPropertyStore> {
 public:
  explicit PropertyStore(Fields facts) : facts_(std::move(facts)) {}

  // Allocates whatever the value points to with the COM task allocator, so the caller can free it
  // with PropVariantClear. An unknown key is no error: it yields S_OK and an empty value.
  STDMETHODIMP GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
    // A GUID in text form is 38 characters with its braces, plus the terminator.
    wchar_t format[39];
    StringFromGUID2(key.fmtid, format, std::size(format));
    // The property number is appended straight to the GUID, so one comparison of the form
    // "{...}14" covers both halves of the key.
    const std::wstring name = format + std::to_wstring(key.pid);
    *value = {};
    if (name == L"{8C7ED206-3F8A-4827-B3AB-AE9E1FAEFC6C}2") {
      value->vt = VT_CLSID;
      value->puuid = static_cast<CLSID*>(CoTaskMemAlloc(sizeof(CLSID)));
      return IIDFromString(wide(facts_[kContainer]).c_str(), value->puuid);
    }
    const bool friendly_name = name == L"{A45C254E-DF1C-4EFD-8020-67D146A850E0}14";
    if (friendly_name || name == L"{026E516E-B814-414B-83CD-856D6FEF4822}2") {
      value->vt = VT_LPWSTR;
      value->pwszVal = task_text(facts_[friendly_name ? kName : kAdapter]);
    }
    return S_OK;
  }

  UNUSED_METHOD(GetCount, DWORD*)
  UNUSED_METHOD(GetAt, DWORD, PROPERTYKEY*)
  UNUSED_METHOD(SetValue, REFPROPERTYKEY, REFPROPVARIANT)
  UNUSED_METHOD(Commit)

 private:
  Fields facts_;
};

class Device final : public Object<IMMDevice> {
 public:
  explicit Device(Fields facts) : facts_(std::move(facts)) {}

  // Asks for leave first, so the script can make the activation fail with an HRESULT of its
  // choice. Any id but IAudioClient's gets a session manager, whose QueryInterface then refuses
  // what it does not support.
  STDMETHODIMP Activate(REFIID id, DWORD, PROPVARIANT*, void** out) override {
    *out = nullptr;
    if (const HRESULT result = AudioLink().ask({"activate", facts_[kId]}).result; FAILED(result))
      return result;
    return hand_out(id == __uuidof(IAudioClient) ? new_audio_client(facts_[kId])
                                                 : new_session_manager(facts_[kId]),
                    id, out);
  }

  // Read-only: any other access mode gets a null store and E_ACCESSDENIED.
  STDMETHODIMP OpenPropertyStore(DWORD access, IPropertyStore** out) override {
    *out = access == STGM_READ ? new PropertyStore(facts_) : nullptr;
    return *out ? S_OK : E_ACCESSDENIED;
  }

  STDMETHODIMP GetId(LPWSTR* out) override { return *out = task_text(facts_[kId]), S_OK; }
  STDMETHODIMP GetState(DWORD* out) override { return *out = std::stoul(facts_[kState]), S_OK; }

 private:
  Fields facts_;
};

// Holds all endpoints in one flat list, kFactCount strings for each. Ten strings therefore make
// two endpoints, and Item(1) copies strings 5 to 9 into a Device of its own.
class Collection final : public Object<IMMDeviceCollection> {
 public:
  explicit Collection(Fields facts) : facts_(std::move(facts)) {}

  STDMETHODIMP GetCount(UINT* out) override { return *out = facts_.size() / kFactCount, S_OK; }

  STDMETHODIMP Item(UINT index, IMMDevice** out) override {
    *out = nullptr;
    // Checked before the iterator is formed, as an offset beyond the list would be undefined
    // behavior.
    if (index >= facts_.size() / kFactCount) return E_INVALIDARG;
    const auto first = facts_.begin() + index * kFactCount;
    *out = new Device({first, first + kFactCount});
    return S_OK;
  }

 private:
  Fields facts_;
};

// As on Windows, notices come on another thread, and no reference to the client is taken.
class Watch {
 public:
  // The thread starts only once the script has accepted the watch. From then on this connection
  // carries notices, and relay alone reads from it.
  HRESULT start(IMMNotificationClient* client) {
    const HRESULT result = link_.ask({"watch"}).result;
    if (SUCCEEDED(result)) thread_ = std::jthread([this, client] { relay(client); });
    return result;
  }

  // Ending the connection makes relay's receive return empty. The members then go in reverse
  // order: thread_ joins while link_ still exists, so no callback runs once the Watch is gone.
  // This must not happen on the relaying thread, which cannot join itself.
  ~Watch() { link_.interrupt(); }

 private:
  void relay(IMMNotificationClient* client) const {
    // Notices carry no HRESULT, so they are read with receive rather than next_answer. The fields
    // are the kind, the endpoint's id and, for "state" and "default", a number.
    for (Fields notice; !(notice = link_.receive()).empty();) {
      const std::wstring id = wide(notice[1]);
      if (notice[0] == "added") client->OnDeviceAdded(id.c_str());
      if (notice[0] == "state") client->OnDeviceStateChanged(id.c_str(), std::stoul(notice[2]));
      if (notice[0] == "default") {
        // An empty id means that no default endpoint is left, which the interface expresses as a
        // null pointer.
        client->OnDefaultDeviceChanged(eCapture, static_cast<ERole>(std::stoi(notice[2])),
                                       id.empty() ? nullptr : id.c_str());
      }
    }
  }

  AudioLink link_;
  std::jthread thread_;
};

// Asks over a connection that lasts for this one question, and builds the object from the fields
// of the answer. On failure the caller gets null and the script's HRESULT.
template <class Made, class Interface>
HRESULT make_from(const Fields& question, Interface** out) {
  Answer answer = AudioLink().ask(question);
  *out = SUCCEEDED(answer.result) ? new Made(std::move(answer.fields)) : nullptr;
  return answer.result;
}

class Enumerator final : public Object<IMMDeviceEnumerator> {
 public:
  // Only capture endpoints exist here; other flows get E_NOTIMPL with *out untouched. The state
  // mask travels as a decimal number, and the filtering is left to the script.
  STDMETHODIMP EnumAudioEndpoints(EDataFlow flow, DWORD states,
                                  IMMDeviceCollection** out) override {
    return flow == eCapture ? make_from<Collection>({"list", std::to_string(states)}, out)
                            : E_NOTIMPL;
  }

  STDMETHODIMP GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** out) override {
    return flow == eCapture ? make_from<Device>({"getDefault", std::to_string(role)}, out)
                            : E_NOTIMPL;
  }

  STDMETHODIMP GetDevice(LPCWSTR id, IMMDevice** out) override {
    return make_from<Device>({"device", narrow(id)}, out);
  }

  STDMETHODIMP RegisterEndpointNotificationCallback(IMMNotificationClient* client) override {
    // The map builds the Watch in place and never moves it. Both matter: a Link cannot be copied,
    // and the thread keeps a pointer to its Watch.
    return watches_[client].start(client);
  }

  STDMETHODIMP UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override {
    // Erasing destroys the Watch, which waits for a callback in progress. After the return the
    // client may be freed.
    return watches_.erase(client) > 0 ? S_OK : E_NOTFOUND;
  }

 private:
  std::map<IMMNotificationClient*, Watch> watches_;
};

// Has the shape of a COM method: the unused first parameter is the object pointer that the caller
// passes.
HRESULT STDMETHODCALLTYPE set_default_endpoint(void*, LPCWSTR id, ERole role) {
  return AudioLink().ask({"setDefault", narrow(id), std::to_string(role)}).result;
}

// A bare table of methods, so that the slot's number is stated rather than inherited from a
// declaration like the programs' own. Any other slot crashes.
void* policy_object() {
  static void* methods[15] = {};
  // A COM object begins with a pointer to its method table. This variable is that pointer, so its
  // address serves as the object.
  static void** object = methods;
  // The first three slots belong to IUnknown, in the order QueryInterface, AddRef, Release.
  methods[0] = reinterpret_cast<void*>(+[](void* self, REFIID id, void** out) -> HRESULT {
    *out = id == __uuidof(IUnknown) || id == __uuidof(IPolicyConfig) ? self : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  });
  // The object is static and never freed, so counting is pointless. A constant 1 also lets
  // hand_out release it without effect.
  methods[1] = methods[2] = reinterpret_cast<void*>(+[](void*) -> ULONG { return 1; });
  methods[13] = reinterpret_cast<void*>(set_default_endpoint);
  return &object;
}

class Factory final : public Object<IClassFactory> {
 public:
  explicit Factory(bool enumerator) : enumerator_(enumerator) {}

  // The policy object is made only if the script agrees, so its creation can be made to fail. An
  // enumerator needs no question, since its methods ask their own.
  STDMETHODIMP CreateInstance(IUnknown*, REFIID id, void** out) override {
    if (enumerator_) return hand_out(new Enumerator, id, out);
    const HRESULT result = AudioLink().ask({"policy"}).result;
    return FAILED(result) ? result : hand_out(static_cast<IUnknown*>(policy_object()), id, out);
  }

  // There is no count to keep, because DllGetClassObject pins the module.
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  bool enumerator_;
};

}  // namespace

STDAPI DllGetClassObject(REFCLSID class_id, REFIID id, void** out) {
  // COM unloads its servers when the last apartment ends, which costs a reload on every call.
  HMODULE self;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"core_audio.dll", &self);
  // Every class id other than the enumerator's gets a factory for the policy object.
  return hand_out(new Factory(class_id == __uuidof(MMDeviceEnumerator)), id, out);
}
