/*
 * Styles a native frame through Win32: a transparent small icon clears the title bar, the
 * program's icon stays as the big one, and DWM colours the bar. The icon and colour steps are
 * independent, so when one fails it is logged and the other still counts. Both icons are made once
 * and kept for the life of the process, since windows go on using them.
 */
#include <dwmapi.h>
#include <windows.h>

#include <array>

#include "config/log.h"
#include "win/error.h"
#include "window/frame.h"

namespace orvella {
namespace {

// The limit holds for each message. remove_title_icon sends up to four, so a slow window can hold
// the caller for nearly 12 seconds.
constexpr UINT kMessageLimitMs = 3000;

std::string hex(auto value) {
  return fmt::format("{:#x}", reinterpret_cast<std::uintptr_t>(value));
}

HICON create_blank_icon_once() {
  static const HICON icon = [] {
    // In a one-bit icon a set AND bit keeps the screen and a clear XOR bit changes nothing, so
    // every pixel is transparent. Each mask takes 16 * 16 / 8 = 32 bytes.
    std::array<BYTE, 32> keep_screen, invert_nothing{};
    keep_screen.fill(0xFF);
    return CreateIcon(nullptr, 16, 16, 1, 1, keep_screen.data(), invert_nothing.data());
  }();
  return icon;
}

HICON load_icon(HMODULE module, LPCWSTR name) {
  // LR_SHARED leaves the icon to the system, so it must not be destroyed. With both sizes zero,
  // LR_DEFAULTSIZE picks the system's icon size.
  return static_cast<HICON>(LoadImageW(module, name, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

HICON load_app_icon_once() {
  static const HICON icon = [] {
    const HMODULE program = GetModuleHandleW(nullptr);
    // Returning FALSE ends the enumeration after the first icon group; `out` carries the address
    // of `first`.
    const auto take_first = [](HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR out) -> BOOL {
      *reinterpret_cast<HICON*>(out) = load_icon(module, name);
      return FALSE;
    };
    HICON first = nullptr;
    EnumResourceNamesW(program, RT_GROUP_ICON, take_first, reinterpret_cast<LONG_PTR>(&first));
    // This lookup also searches the program's own resources. It may yield null, and
    // remove_title_icon then leaves the big icon alone.
    return first ? first : load_icon(program, IDI_APPLICATION);
  }();
  return icon;
}

Result<HICON> send_icon_message(HWND window, std::string_view name, UINT message, WPARAM which,
                                HICON icon = nullptr) {
  DWORD_PTR answer = 0;
  // The return value tells whether the message was answered, and the answer arrives separately. A
  // null icon in `answer` is therefore a success, not an error.
  if (SendMessageTimeoutW(window, message, which, reinterpret_cast<LPARAM>(icon),
                          SMTO_ABORTIFHUNG | SMTO_BLOCK, kMessageLimitMs, &answer)) {
    return reinterpret_cast<HICON>(answer);
  }
  const DWORD error = GetLastError();
  if (error != ERROR_TIMEOUT) return fail("{}: 보내기 실패(GetLastError={})", name, error);
  return fail("{}: 창 스레드가 {}ms 안에 답하지 않았습니다(있는지 모름 · ERROR_TIMEOUT)", name,
              kMessageLimitMs);
}

Result<> set_window_pos_frame_changed(HWND window) {
  // SWP_FRAMECHANGED makes Windows apply the changed frame style; the other flags leave position,
  // size, order and activation as they are. SWP_ASYNCWINDOWPOS keeps the caller from waiting on
  // another thread's window.
  if (SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_ASYNCWINDOWPOS | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER |
                       SWP_NOMOVE | SWP_NOSIZE)) {
    return {};
  }
  return fail("SetWindowPos(SWP_FRAMECHANGED) 실패: {}", win::last_error_text());
}

// The title bar shows the small icon; the task bar and Alt+Tab keep the big one.
Result<> remove_title_icon(HWND window, std::string_view label, std::string_view phase) {
  const HICON blank = create_blank_icon_once();
  if (!blank) return fail("투명 아이콘을 만들지 못했습니다(CreateIcon 실패)");
  const HICON app_icon = load_app_icon_once();
  if (!IsWindow(window)) return fail("창이 없습니다(hwnd={})", hex(window));

  auto sent = send_icon_message(window, "WM_SETICON(small)", WM_SETICON, ICON_SMALL, blank);
  if (sent && app_icon) {
    sent = send_icon_message(window, "WM_SETICON(big)", WM_SETICON, ICON_BIG, app_icon);
  }
  if (!sent) return fail(sent.error());
  // The new bit is added to the styles already there, and nothing is written when it is set.
  if (const LONG style = GetWindowLongW(window, GWL_EXSTYLE); !(style & WS_EX_DLGMODALFRAME)) {
    SetWindowLongW(window, GWL_EXSTYLE, style | WS_EX_DLGMODALFRAME);
  }

  // WM_SETICON answers with the previous icon, which doesn't prove that the new one took. The
  // icons are read back and compared instead.
  const auto small = send_icon_message(window, "WM_GETICON(small)", WM_GETICON, ICON_SMALL);
  if (!small) return fail(small.error());
  const auto big = send_icon_message(window, "WM_GETICON(big)", WM_GETICON, ICON_BIG);
  if (!big) return fail(big.error());
  if (*small != blank) {
    return fail("작은 아이콘이 투명 아이콘으로 안 바뀌었습니다(WM_GETICON small={} · 넣은 값={})",
                hex(*small), hex(blank));
  }
  if (app_icon && *big != app_icon) {
    return fail("큰 아이콘이 앱 아이콘으로 안 바뀌었습니다(WM_GETICON big={} · 넣은 값={})",
                hex(*big), hex(app_icon));
  }
  if (const DWORD style = GetWindowLongW(window, GWL_EXSTYLE); !(style & WS_EX_DLGMODALFRAME)) {
    return fail("WS_EX_DLGMODALFRAME 이 켜지지 않았습니다(GWL_EXSTYLE={:#x})", style);
  }
  // The refresh comes last, once the style bit is in place.
  return set_window_pos_frame_changed(window).map([&] {
    log_line("D29",
             "제목 표시줄 아이콘 제거({} · {}) — 작은=투명({}) · 큰={}({}) · DLGMODALFRAME=켜짐",
             label, phase, hex(blank), app_icon ? "앱아이콘" : "그대로", hex(*big));
  });
}

Result<> color_title_bar(HWND window) {
  constexpr struct {
    DWORD attribute;
    COLORREF color;
    const char* name;
  } kColors[] = {{35, RGB(21, 23, 26), "띠"},
                 {36, RGB(232, 236, 234), "글자"},
                 {34, RGB(43, 47, 52), "테두리"}};
  for (const auto& [attribute, color, name] : kColors) {
    // The first refusal ends the loop, so colours set before it stay applied even though an error
    // is returned.
    const HRESULT result = DwmSetWindowAttribute(window, attribute, &color, sizeof color);
    if (FAILED(result)) return fail("{}({}) 실패: {}", name, attribute, win::hresult_text(result));
  }
  return {};
}

}  // namespace

void style_native_frame(shell::NativeWindow handle, std::string_view label,
                        std::string_view phase) {
  const auto window = static_cast<HWND>(handle);
  if (const auto removed = remove_title_icon(window, label, phase); !removed) {
    log_and_print("D29", "제목 표시줄 아이콘 제거 실패({} · {}): {}", label, phase,
                  removed.error());
  }
  if (const auto colored = color_title_bar(window)) {
    log_line("D24", "제목 표시줄 색 적용({} · {})", label, phase);
  } else {
    log_line("D24", "제목 표시줄 색 건너뜀({} · {}) — 윈도우 11 이 아닐 수 있습니다: {}", label,
             phase, colored.error());
  }
}

}  // namespace orvella
