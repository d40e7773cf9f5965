/*
 * Puts questions to windows and monitors and sorts the answers. window_alive and main_window_hwnd
 * keep a timeout apart from a negative answer, so that a busy main thread isn't taken for a
 * missing window. primary_monitor_or_main sets no limit, so a caller that must not hang has to
 * wrap it in ask_with_limit.
 */
#include "window/questions.h"

#include <algorithm>
#include <cmath>

#include "config/log.h"
#include "window/labels.h"

namespace orvella {

void detail::log_asked_in_place(std::string_view question, std::string_view reason) {
  log_and_print("X25", "{} → 도우미 스레드를 못 만들어 상한 없이 그 자리에서 묻습니다: {}",
                question, reason);
}

void detail::log_ask_timed_out(std::string_view question, Millis limit) {
  log_and_print("X25", "{} → 시간 초과 {}ms(있는지 모름)", question, limit.count());
}

WindowPresence WindowPresence::from_answer(const Result<shell::PhysicalSize>& inner_size) {
  if (inner_size) return {.kind = Kind::Present, .size = *inner_size};
  return {.kind = Kind::Absent, .error = inner_size.error()};
}

std::string WindowPresence::text() const {
  if (kind == Kind::Present) return fmt::format("확인 → 있음({}×{})", size.width, size.height);
  if (kind == Kind::Absent) return fmt::format("확인 → 없음: {}", error);
  return fmt::format("확인 → 시간 초과({}ms · 있는지 모름)", waited.count());
}

WindowPresence window_alive(const shell::App& app, const shell::WindowHandle& window) {
  // The job holds its own copy of the window handle, as it may run on after the limit.
  const auto answer = ask_with_limit(app, fmt::format("{} 창 확인(inner_size)", window->label()),
                                     [window] { return window->inner_size(); });
  if (answer) return WindowPresence::from_answer(*answer);
  return {.kind = WindowPresence::Kind::TimedOut, .waited = kAskLimit};
}

MainWindowHwnd main_window_hwnd(shell::App& app) {
  using Kind = MainWindowHwnd::Kind;
  const auto window = app.window(kMainWindow);
  if (!window) return {Kind::Unavailable};
  const auto handle = ask_with_limit(app, "점검 정보 — 메인 창 핸들(hwnd)", [window] {
    // A handle error becomes null and ends as Unavailable, apart from TimedOut.
    return window->native_handle().value_or(nullptr);
  });
  if (!handle) return {Kind::TimedOut};
  return {*handle ? Kind::Found : Kind::Unavailable, *handle};
}

std::optional<std::uint32_t> primary_monitor_or_main(shell::App& app) {
  auto monitor = app.primary_monitor();
  if (!monitor) {
    if (const auto window = app.window(kMainWindow)) monitor = window->current_monitor();
  }
  if (!monitor) return std::nullopt;
  // A scale of zero or less counts as 1, which avoids dividing by zero. A height of 751 at 1.25 is
  // 600.8 and is floored to 600; the cap keeps the cast within range.
  const double scale = monitor->scale_factor > 0 ? monitor->scale_factor : 1;
  return static_cast<std::uint32_t>(
      std::min(std::floor(monitor->work_area.size.height / scale), double{UINT32_MAX}));
}

}  // namespace orvella
