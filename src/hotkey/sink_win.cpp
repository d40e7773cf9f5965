/*
 * Creates a hidden window, makes it the target of the desktop's raw keyboard input and pumps its
 * messages. The window procedure turns WM_INPUT into key records for on_key and the self-check
 * timer into on_timer, all on the thread that runs the loop. It finds the callbacks through a
 * pointer in the window's user data, so the SinkEvents must outlive the loop. The list and
 * register functions touch state of the whole process and can be called from other threads.
 */
#include "hotkey/sink.h"

#include <windows.h>

#include "base/panic.h"
#include "win/error.h"
#include "win/handle.h"

namespace orvella {
namespace {

constexpr UINT_PTR kSelfCheckTimer = 1;

Result<std::vector<Registration>> get_registered_raw_input() {
  constexpr UINT kFailed = static_cast<UINT>(-1);
  UINT count = 0;
  // With no buffer the call just fills in the count, and "insufficient buffer" is then not a
  // failure.
  if (GetRegisteredRawInputDevices(nullptr, &count, sizeof(RAWINPUTDEVICE)) == kFailed &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return fail("등록 개수 조회 실패: {}", win::last_error_text());
  }
  std::vector<Registration> list;
  if (count == 0) return list;
  std::vector<RAWINPUTDEVICE> devices(count);
  // If the list has grown since it was counted, this call fails and the caller gets an error, not
  // a partial list.
  const UINT read = GetRegisteredRawInputDevices(devices.data(), &count, sizeof(RAWINPUTDEVICE));
  if (read == kFailed) return fail("등록 목록 조회 실패: {}", win::last_error_text());
  for (UINT i = 0; i < read && i < devices.size(); ++i) {
    list.push_back({devices[i].usUsagePage, devices[i].usUsage,
                    reinterpret_cast<std::uintptr_t>(devices[i].hwndTarget)});
  }
  return list;
}

Result<> register_keyboard_raw_input(std::uintptr_t window) {
  // RIDEV_INPUTSINK brings the input even while another program is in the foreground, and it
  // requires a target window.
  const RAWINPUTDEVICE keyboard{kKeyboardUsagePage, kKeyboardUsage, RIDEV_INPUTSINK,
                                reinterpret_cast<HWND>(window)};
  if (RegisterRawInputDevices(&keyboard, 1, sizeof keyboard)) return {};
  return fail("Raw Input 등록 실패: {}", win::last_error_text());
}

void on_input(const SinkEvents& events, HRAWINPUT handle) {
  // A RAWINPUT on the stack is large enough for a keyboard record. Data that does not fit makes
  // the call fail and is dropped.
  RAWINPUT input{};
  UINT size = sizeof input;
  if (GetRawInputData(handle, RID_INPUT, &input, &size, sizeof input.header) ==
          static_cast<UINT>(-1) ||
      input.header.dwType != RIM_TYPEKEYBOARD) {
    return;
  }
  const RAWKEYBOARD& key = input.data.keyboard;
  // The top bit of GetAsyncKeyState's result means that the key is down, which makes the signed
  // value negative.
  events.on_key(
      {key.VKey, (key.Flags & RI_KEY_BREAK) != 0, key.MakeCode, (key.Flags & RI_KEY_E0) != 0},
      [](std::uint16_t vk) { return GetAsyncKeyState(vk) < 0; });
}

LRESULT CALLBACK hotkey_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null for the messages that Windows sends while the window is still being created; those go to
  // the default procedure.
  const auto* events =
      reinterpret_cast<const SinkEvents*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // The default procedure would destroy the window on WM_CLOSE, and the hotkey would go with it.
  if (message == WM_CLOSE) return 0;
  if (events && message == WM_TIMER && wparam == kSelfCheckTimer) {
    (void)catch_panic([&] { events->on_timer(reinterpret_cast<std::uintptr_t>(window)); });
    return 0;
  }
  // No return here: Windows wants WM_INPUT passed on to DefWindowProcW, which does the cleanup.
  if (events && message == WM_INPUT)
    (void)catch_panic([&] { on_input(*events, reinterpret_cast<HRAWINPUT>(lparam)); });
  return DefWindowProcW(window, message, wparam, lparam);
}

Result<> hotkey_sink_thread(const SinkEvents& events) {
  const HMODULE module = GetModuleHandleW(nullptr);
  if (!module) return fail("모듈 핸들: {}", win::last_error_text());
  const WNDCLASSW window_class{.lpfnWndProc = hotkey_window_proc,
                               .hInstance = module,
                               .lpszClassName = L"Orvella.HotkeySink"};
  RegisterClassW(&window_class);  // An earlier attempt may have done so.
  const win::OwnedWindow window(CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                                                window_class.lpszClassName, L"ORVELLA hotkey", 0, 0,
                                                0, 0, 0, nullptr, nullptr, module, nullptr));
  if (!window) return fail("숨은 창을 만들지 못했습니다: {}", win::last_error_text());
  // Must come before the registration, so that the first input already finds the callbacks.
  SetWindowLongPtrW(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&events));

  const auto handle = reinterpret_cast<std::uintptr_t>(window.get());
  if (auto registered = register_keyboard_raw_input(handle); !registered) return registered;
  events.on_registered(handle);
  if (!SetTimer(window.get(), kSelfCheckTimer, 5000, nullptr)) {
    return fail("자기 점검 타이머를 걸지 못했습니다: {}", win::last_error_text());
  }
  // Comes last, once both the registration and the timer stand, because it tells the waiting start
  // that the sink works.
  events.on_ready(handle);
  // GetMessageW gives 0 for WM_QUIT and -1 for an error, and `> 0` ends the loop on both.
  for (MSG message; GetMessageW(&message, nullptr, 0, 0) > 0;) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return {};
}

}  // namespace

RawInput system_raw_input() {
  return {hotkey_sink_thread, get_registered_raw_input, register_keyboard_raw_input};
}

}  // namespace orvella
