/*
 * Fetches a window's native handle under a time limit, hands it to the shared style function and,
 * for the main window, keeps the level meter's wish in step with whether the window can be seen.
 * Without a handle the pass ends early, so neither the styling nor the tie to the meter happens
 * until a later call.
 */
#include "window/frame.h"

#include "config/log.h"
#include "window/labels.h"
#include "window/questions.h"

namespace orvella {
namespace {

struct HandleAndSize {
  shell::NativeWindow handle;
  Result<shell::PhysicalSize> outer_size;
};

// A missing handle fails the whole result. A missing size stays inside it and shows as "?" in the
// log.
Result<HandleAndSize> window_hwnd_result(shell::Window& window) {
  return window.native_handle().map([&](shell::NativeWindow handle) {
    return HandleAndSize{handle, window.outer_size()};
  });
}

std::string format_physical_size(std::string_view phase, std::string_view label,
                                 const HandleAndSize& window) {
  const auto& size = window.outer_size;
  return fmt::format("{} 라벨={} hwnd={} 크기={}", phase, label, window.handle,
                     size ? fmt::format("{}×{}(물리px)", size->width, size->height) : "?");
}

// The swap stores the wish and gives back the old one, so repeated events without a change log
// nothing.
void update_meter_wish(const WindowFrames& frames, bool visible) {
  if (frames.swap_meter_wanted(visible) == visible) return;
  log_line("N5", visible ? "메인 창 보임 — 처리가 꺼져 있으면 막대용 연결을 연다"
                         : "메인 창 숨김·최소화 — 처리가 꺼져 있으면 막대용 연결을 닫는다");
}

bool can_be_seen(const shell::Window& window) {
  return window.is_visible() && !window.is_minimized();
}

void on_main_window_visibility(const WindowFrames& frames, const shell::Window& window,
                               const shell::WindowEvent& event) {
  using Kind = shell::WindowEvent::Kind;
  // A window that is asked to close may still count as visible, so these two kinds turn the wish
  // off whatever its state.
  const bool leaving = event.kind == Kind::CloseRequested || event.kind == Kind::Destroyed;
  update_meter_wish(frames, !leaving && can_be_seen(window));
}

}  // namespace

void apply_window_frame(const shell::AppHandle& app, const shell::WindowHandle& window,
                        bool again) {
  const std::string_view phase = again ? "재적용" : "만듦";
  const std::string& label = window->label();
  const auto answer =
      ask_with_limit(*app, fmt::format("{} 창 핸들(hwnd+outer_size · {})", label, phase),
                     [window] { return window_hwnd_result(*window); });
  // The outer value is empty on a timeout; the inner one carries the error of the handle itself.
  if (!answer) {
    return log_and_print("D24/D29",
                         "제목 표시줄({}): 창 핸들 물음이 {}ms 를 넘겼습니다({} · 있는지 모름) — "
                         "이번 적용은 건너뜁니다",
                         phase, kAskLimit.count(), label);
  }
  if (!*answer) {
    return log_and_print("D24/D29", "제목 표시줄({}): 창 핸들을 얻지 못했습니다({}): {}", phase,
                         label, answer->error());
  }
  log_line("창", format_physical_size(phase, label, **answer));

  const auto frames = app->state<WindowFrames>();
  if (!frames) return;
  frames->style((*answer)->handle, label, phase);
  if (label != kMainWindow) return;
  // The exchange lets just the first pass attach the handler, even if two threads arrive together.
  if (!frames->watching_main.exchange(true)) {
    // The window owns the handler, so it outlives every call of it.
    window->on_event([frames, main = window.get()](shell::WindowEvent& event) {
      on_main_window_visibility(*frames, *main, event);
    });
  }
  // The handler hears later events only, so the present state is applied here.
  update_meter_wish(*frames, can_be_seen(*window));
}

}  // namespace orvella
