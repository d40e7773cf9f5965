#include "sessions/sessions.h"

#include <audiopolicy.h>

#include "base/text.h"
#include "base/thread.h"
#include "coreaudio/endpoints_win.h"
#include "engine/audio_state.h"

namespace orvella {
namespace {

std::string image_path(DWORD process_id) {
  const win::Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  wchar_t path[MAX_PATH];
  DWORD length = MAX_PATH;
  if (!process.get() || !QueryFullProcessImageNameW(process.get(), 0, path, &length)) return {};
  return from_utf16(std::u16string(path, path + length));
}

std::string display_name(IAudioSessionControl* session) {
  wchar_t* text = nullptr;
  if (FAILED(session->GetDisplayName(&text)) || !text) return {};
  const win::TaskText owner(text);
  return from_utf16_strict(std::u16string(text, text + wcslen(text))).value_or("");
}

bool add_sessions(IMMDevice* device, std::vector<RecordingProgram>& sessions) {
  const auto manager = win::com_get<IAudioSessionManager2>([&](auto** out) {
    return device->Activate(__uuidof(IAudioSessionManager2), CLSCTX_ALL, nullptr,
                            reinterpret_cast<void**>(out));
  });
  if (!manager) return false;
  const auto list = win::com_get<IAudioSessionEnumerator>(
      [&](auto** out) { return (*manager)->GetSessionEnumerator(out); });
  int count = 0;
  if (!list || FAILED((*list)->GetCount(&count))) return false;
  for (int index = 0; index < count; ++index) {
    const auto control = win::com_get<IAudioSessionControl>(
        [&](auto** out) { return (*list)->GetSession(index, out); });
    if (!control) return false;
    const auto session = win::com_query<IAudioSessionControl2>(control->Get());
    AudioSessionState state{};
    if (!session || FAILED((*session)->GetState(&state))) return false;
    if (state != AudioSessionStateActive) continue;
    DWORD process_id = 0;
    if (FAILED((*session)->GetProcessId(&process_id))) return false;
    if (process_id == 0 || process_id == GetCurrentProcessId()) continue;
    sessions.push_back({image_path(process_id), display_name(control->Get())});
  }
  return true;
}

// The active sessions of other processes; nothing when Windows fails.
std::optional<std::vector<RecordingProgram>> scan_mic_sessions() {
  const win::ComScope com;
  const auto enumerator = create_device_enumerator();
  if (!enumerator) return std::nullopt;
  const auto devices = capture_devices(enumerator->Get(), DEVICE_STATE_ACTIVE, OnUnreadable::Fail);
  if (!devices) return std::nullopt;
  std::vector<RecordingProgram> sessions;
  for (const auto& device : *devices) {
    const auto endpoint = read_endpoint(device.Get());
    if (!endpoint) return std::nullopt;
    if (is_our_device_name(endpoint->name) && !add_sessions(device.Get(), sessions))
      return std::nullopt;
  }
  return sessions;
}

[[noreturn]] void sessions_poll_thread(AudioState& audio) {
  for (SessionLogState programs;; sleep_for(2s)) {
    const auto sessions = scan_mic_sessions();
    audio.consumers.store(sessions ? programs.update(*sessions, monotonic_now())
                                   : std::vector<std::string>());
  }
}

}  // namespace

void start_sessions_poll(std::shared_ptr<AudioState> audio) {
  spawn_required_thread("", [audio = std::move(audio)] { sessions_poll_thread(*audio); });
}

}  // namespace orvella
