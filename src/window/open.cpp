/*
 * Opens, reuses and closes the framed windows. An opening task takes its window's lock and looks
 * up the label, then either brings the existing window forward or builds a hidden one, waits a
 * limited time for its page and shows it. Presence is judged by asking the window itself, and an
 * answer that doesn't come in time counts as "may be there", so the work goes on. Build failures
 * and dead windows go back to the caller as text, while a failed show, focus or mode change does
 * not stop a task.
 */
#include "window/open.h"

#include <algorithm>
#include <mutex>

#include "base/channel.h"
#include "base/json.h"
#include "config/log.h"
#include "window/frame.h"
#include "window/labels.h"
#include "window/questions.h"

namespace orvella {
namespace {

struct Naming {
  std::string_view tag;
  std::string_view name;
};

constexpr Naming kSettings = {"D22", "설정 창"};
constexpr Naming kGuide = {"B4", "안내 창"};

void log_outcome(std::string_view tag, bool good, std::string_view line) {
  good ? log_line(tag, line) : log_and_print(tag, line);
}

// Nothing when the window is there, or may be.
std::optional<std::string> reason_for_absence(const shell::App& app,
                                              const shell::WindowHandle& window,
                                              std::string_view tag) {
  // A timeout is logged as a bad outcome but still returns nothing, so the caller carries on with
  // the window.
  const WindowPresence presence = window_alive(app, window);
  log_outcome(tag, presence.kind == WindowPresence::Kind::Present, presence.text());
  if (presence.kind != WindowPresence::Kind::Absent) return std::nullopt;
  return presence.error;
}

void show_or_log(shell::Window& window, Naming naming) {
  if (const auto shown = window.show(); !shown) {
    log_and_print(naming.tag, "{} show 실패: {}", naming.name, shown.error());
  }
}

void bring_forward(const shell::AppHandle& app, const shell::WindowHandle& window) {
  (void)window->unminimize();
  (void)window->set_focus();
  // This comes after the restore because, for the main window, it also reads whether the window
  // can be seen and sets the meter's wish from that.
  apply_window_frame(app, window, true);
}

// A window whose label is still known but which gives an error when asked is told to close. The
// call fails even if that request succeeds, and no replacement is built.
Result<> check_reusable(const shell::App& app, const shell::WindowHandle& window, Naming naming) {
  if (!reason_for_absence(app, window, naming.tag)) return {};
  log_and_print(naming.tag, "{}이 라벨만 남아 있음(좀비) — 닫기 요청 → {} · 앱을 다시 켜야 한다",
                naming.name, request_outcome_text(window->close()));
  return fail("{}이 남아 있지 않습니다 — 앱을 다시 켜 주세요", naming.name);
}

std::string format_window_shown_line(const FramedWindow& framed, const Received<Millis>& ready,
                                     Millis until_shown) {
  // `ready` holds the time from the start of the build to the page load, or the reason why no
  // signal came. A limit of 1500ms is printed as 1.5 seconds.
  if (ready) {
    return fmt::format("{} 보임 — 준비 신호 {}ms 뒤 · 보이기까지 {}ms", framed.name, ready->count(),
                       until_shown.count());
  }
  if (ready.error() == ReceiveError::TimedOut) {
    return fmt::format("{} 보임 — 준비 신호 없음 → {}초 안전장치", framed.name,
                       std::chrono::duration<double>(framed.ready_limit).count());
  }
  return fmt::format("{} 보임 — 준비 신호 없음(신호 통로 끊김) → 안전장치", framed.name);
}

std::uint32_t settings_height(const shell::AppHandle& app) {
  constexpr std::uint32_t kWanted = 640, kLeast = 360, kMargin = 48;
  // The question may wait for the main thread, hence the limit. The job copies `app` because it
  // can still be running after the limit has passed.
  const auto answer = ask_with_limit(*app, "설정 창 작업 영역(primary_monitor)",
                                     [app] { return primary_monitor_or_main(*app); });
  if (!answer) {
    log_and_print(kSettings.tag,
                  "모니터 작업 영역 물음이 {}ms 를 넘겼습니다 — 높이를 깎지 않습니다",
                  kAskLimit.count());
  } else if (!*answer) {
    log_and_print(kSettings.tag, "모니터 작업 영역을 못 읽었습니다 — 높이를 깎지 않습니다");
  }
  // A timeout and an unreadable monitor both become 0, which below means that the height is not
  // cut.
  const std::uint32_t work_area = answer ? answer->value_or(0) : 0;
  // Clamping before the subtraction keeps the unsigned value from wrapping. A work area of 20 is
  // raised to 408 and gives 360, 600 gives 552, and 1080 is lowered to 688 and gives 640.
  const std::uint32_t height =
      work_area == 0 ? kWanted
                     : std::clamp(work_area, kLeast + kMargin, kWanted + kMargin) - kMargin;
  log_line(kSettings.tag, "설정 창 높이 — 원함 {}, 작업 영역 {}, 실제 {}(논리px)", kWanted,
           work_area, height);
  return height;
}

}  // namespace

Result<> build_and_show_window(const shell::AppHandle& app, const FramedWindow& framed) {
  auto [sender, ready_signals] = make_channel<Millis>();
  const Millis start = monotonic_now();
  // The page callback takes over the sender and reports the time since `start`, which was read
  // before the build, so the build counts towards both logged times.
  const auto built = app->build_window({
      .label = framed.label,
      .page = framed.page,
      .inner_size = framed.inner_size,
      .visible = false,
      .center = true,
      .on_page_loaded = [start, ready = std::move(sender)] { ready.send(monotonic_now() - start); },
  });
  if (!built) {
    log_and_print(framed.tag, "{}{}", framed.build_failed_line, built.error());
    return fail("{}을 열지 못했습니다: {}", framed.name, built.error());
  }
  const shell::WindowHandle& window = *built;
  log_line(framed.tag, framed.built_line);
  // A build that reports success can still leave a window that doesn't answer, so it is asked
  // before anything is styled or shown.
  if (const auto reason = reason_for_absence(*app, window, framed.tag)) {
    return fail("{}을 만들지 못했습니다: {}", framed.name, *reason);
  }

  apply_window_frame(app, window, false);
  // The wait only delays the showing. When no signal comes, the window is shown all the same and
  // the log line tells why.
  const auto ready = ready_signals.receive_within(framed.ready_limit);
  show_or_log(*window, {framed.tag, framed.name});
  // Taken before the focus and the second styling, so that neither adds to the logged time.
  const Millis until_shown = monotonic_now() - start;
  (void)window->set_focus();
  apply_window_frame(app, window, true);
  log_outcome(framed.tag, ready.has_value(), format_window_shown_line(framed, ready, until_shown));
  return {};
}

Result<> open_settings_task(const shell::AppHandle& app) {
  // The lock covers both the lookup and the build. A second request therefore waits, finds the
  // window that the first one made and reuses it. Each task has its own mutex, so settings and
  // guide don't hold each other up.
  static std::mutex turn;
  const std::lock_guard held(turn);

  if (const auto window = app->window(kSettingsWindow)) {
    log_line(kSettings.tag, "설정 창 재사용 — 앞으로 가져온다");
    if (auto usable = check_reusable(*app, window, kSettings); !usable) return usable;
    show_or_log(*window, kSettings);
    bring_forward(app, window);
    return {};
  }

  log_line(kSettings.tag, "설정 창 새로 만들기 시작");
  const double height = settings_height(app);
  return build_and_show_window(app, {.label = kSettingsWindow,
                                     .page = "settings.html",
                                     .inner_size = {460, height},
                                     .tag = kSettings.tag,
                                     .name = kSettings.name,
                                     .build_failed_line = "설정 창 새로 만들기 → build Err: ",
                                     .built_line = "설정 창 새로 만들기 → build Ok — 실물 확인"});
}

Result<> open_guide_task(const shell::AppHandle& app, std::string_view mode) {
  static std::mutex turn;
  const std::lock_guard held(turn);
  // Any other mode becomes "help", so the page address below holds one of two fixed words:
  // `first&x=1` gives `mode=help`.
  if (mode != "license") mode = "help";

  if (const auto window = app->window(kGuideWindow)) {
    log_line(kGuide.tag, "안내 창 재사용(mode={}) — 모드만 바꾸고 앞으로", mode);
    if (auto usable = check_reusable(*app, window, kGuide); !usable) return usable;
    // The address is used only when the window is built, so an open page learns of the new mode by
    // an event. If that fails, the window still comes forward in its old mode.
    if (const auto sent = app->emit_to(kGuideWindow, "guide-mode", mode); !sent) {
      log_and_print(kGuide.tag, "안내 창 모드 전달 실패: {}", sent.error());
    }
    show_or_log(*window, kGuide);
    bring_forward(app, window);
    return {};
  }

  log_line(kGuide.tag, "안내 창 새로 만들기 시작(mode={})", mode);
  return build_and_show_window(
      app,
      {.label = kGuideWindow,
       .page = fmt::format("guide.html?mode={}", mode),
       .inner_size = {560, 620},
       .tag = kGuide.tag,
       .name = kGuide.name,
       .build_failed_line = "안내 창 새로 만들기 → build Err: ",
       .built_line = fmt::format("안내 창 새로 만들기 → build Ok (mode={}) — 실물 확인", mode)});
}

void show_main_window(const shell::AppHandle& app) {
  // Without a main window nothing happens. Unlike the opening tasks, this neither takes a lock nor
  // asks first whether the window answers.
  const auto window = app->window(kMainWindow);
  if (!window) return;
  (void)window->show();
  bring_forward(app, window);
}

void close_framed_window(shell::App& app, std::string_view label, std::string_view tag,
                         std::string_view name) {
  const auto window = app.window(label);
  // A missing window is no failure here, so closing twice is harmless and just logged.
  if (!window) return log_line(tag, "{} 닫기 — 창이 없음", name);
  const auto closed = window->close();
  log_outcome(tag, closed.has_value(),
              fmt::format("{} 닫기 → {}", name, request_outcome_text(closed)));
}

void close_settings_window(shell::App& app) {
  close_framed_window(app, kSettingsWindow, kSettings.tag, kSettings.name);
}

void close_guide_window(shell::App& app) {
  close_framed_window(app, kGuideWindow, kGuide.tag, kGuide.name);
}

std::string request_outcome_text(const Result<>& outcome) {
  return outcome ? "Ok" : "Err: " + outcome.error();
}

}  // namespace orvella
