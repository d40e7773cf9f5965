// The programs that record from an endpoint.
#include "audio/stand_in_win.h"

#include <audiopolicy.h>

namespace {

// Answers to both interface versions: a program receives the older one from GetSession and queries
// for the newer to reach GetProcessId.
class Session final : public Object<IAudioSessionControl2, IAudioSessionControl> {
 public:
  explicit Session(DWORD process) : process_(process) {}

  // Every session counts as active, so a process stops recording by being absent from the next
  // list.
  STDMETHODIMP GetState(AudioSessionState* out) override {
    return *out = AudioSessionStateActive, S_OK;
  }
  // Allocated even though there is no name, since the caller frees the result.
  STDMETHODIMP GetDisplayName(LPWSTR* out) override { return *out = task_text(""), S_OK; }
  STDMETHODIMP GetProcessId(DWORD* out) override { return *out = process_, S_OK; }

  UNUSED_METHOD(SetDisplayName, LPCWSTR, LPCGUID)
  UNUSED_METHOD(GetIconPath, LPWSTR*)
  UNUSED_METHOD(SetIconPath, LPCWSTR, LPCGUID)
  UNUSED_METHOD(GetGroupingParam, GUID*)
  UNUSED_METHOD(SetGroupingParam, LPCGUID, LPCGUID)
  UNUSED_METHOD(RegisterAudioSessionNotification, IAudioSessionEvents*)
  UNUSED_METHOD(UnregisterAudioSessionNotification, IAudioSessionEvents*)
  UNUSED_METHOD(GetSessionIdentifier, LPWSTR*)
  UNUSED_METHOD(GetSessionInstanceIdentifier, LPWSTR*)
  UNUSED_METHOD(IsSystemSoundsSession)
  UNUSED_METHOD(SetDuckingPreference, BOOL)

 private:
  DWORD process_;
};

// A snapshot with one process id, as text, in each field. It does not change after it is made; a
// fresh view needs another call to GetSessionEnumerator.
class SessionList final : public Object<IAudioSessionEnumerator> {
 public:
  explicit SessionList(Fields processes) : processes_(std::move(processes)) {}

  STDMETHODIMP GetCount(int* out) override {
    return *out = static_cast<int>(processes_.size()), S_OK;
  }
  // Makes a new Session on each call, and the caller owns its only reference. The index must be
  // from 0 to GetCount() - 1, as at() throws for anything else, a negative one included.
  STDMETHODIMP GetSession(int index, IAudioSessionControl** out) override {
    return *out = new Session(std::stoul(processes_.at(index))), S_OK;
  }

 private:
  Fields processes_;
};

// Keeps only the endpoint's id, and asks the script anew for each enumerator. On failure the
// caller gets null and the script's HRESULT.
class SessionManager final : public Object<IAudioSessionManager2> {
 public:
  explicit SessionManager(std::string device) : device_(std::move(device)) {}

  STDMETHODIMP GetSessionEnumerator(IAudioSessionEnumerator** out) override {
    Answer answer = AudioLink().ask({"sessions", device_});
    *out = SUCCEEDED(answer.result) ? new SessionList(std::move(answer.fields)) : nullptr;
    return answer.result;
  }

  UNUSED_METHOD(GetAudioSessionControl, LPCGUID, DWORD, IAudioSessionControl**)
  UNUSED_METHOD(GetSimpleAudioVolume, LPCGUID, DWORD, ISimpleAudioVolume**)
  UNUSED_METHOD(RegisterSessionNotification, IAudioSessionNotification*)
  UNUSED_METHOD(UnregisterSessionNotification, IAudioSessionNotification*)
  UNUSED_METHOD(RegisterDuckNotification, LPCWSTR, IAudioVolumeDuckNotification*)
  UNUSED_METHOD(UnregisterDuckNotification, IAudioVolumeDuckNotification*)

 private:
  std::string device_;
};

}  // namespace

// The object starts with one reference, which passes to the caller. Device::Activate gives it on
// to hand_out, which releases it if the requested interface is not supported.
IUnknown* new_session_manager(const std::string& device) { return new SessionManager(device); }
