/*
 * Tries the ways of showing the overlay on throwaway windows and logs which of them work here. The
 * switch's value picks the methods; they run strictly one after another, and each probe is built,
 * examined and closed before the next. Every trial comes back as a verdict with a text, which
 * becomes one log line and one symbol in the closing summary.
 */
#include <vector>

#include "config/log.h"
#include "overlay/check.h"
#include "overlay/methods.h"
#include "window/questions.h"

namespace orvella {
namespace {

// The values index `symbols` in `try_methods`, so a new one needs a larger array there.
enum Verdict { Worked, Failed, Unknown };

struct Trial {
  Verdict verdict;
  std::string text;  // Follows the method's name in its line.
};

// Both shown in the log and compared in `examine`, where it is the one order text that means
// failure.
constexpr std::string_view kPushedBack = "밀림";

// When there is no handle, or no other window in front, the answer is a text that `examine` does
// not take for a failure: a probe that cannot be compared still counts as working.
std::string_view judge_z_order(Desktop& desktop, shell::Window& probe) {
  const auto handle = probe.native_handle();
  if (!handle) return "판단 못 함(핸들 없음)";
  const shell::NativeWindow front = desktop.foreground().window;
  if (!front || front == *handle) return "판단 못 함(앞 창 없음)";
  return desktop.is_above(*handle, front) ? "맨 위" : kPushedBack;
}

// The raise comes before the presence check, so the check also covers what the raise did to the
// window. Methods without a raise are judged on presence alone.
Trial examine(const OverlayServices& services, const OverlayMethod& method,
              const shell::WindowHandle& probe) {
  Result<> raised;
  if (method.raised_after_build) {
    raised = raise_overlay_topmost(*services.desktop, *probe, false);
    if (raised) services.sleep(200ms);  // The raise is asynchronous.
  }
  const WindowPresence presence = window_alive(*services.app, probe);
  const bool present = presence.kind == WindowPresence::Kind::Present;
  // A timeout says nothing about the method, so it is kept apart from failure. A window that is
  // present but could not be raised gets Failed from here.
  const Verdict bad = presence.kind == WindowPresence::Kind::TimedOut ? Unknown : Failed;

  if (!method.raised_after_build)
    return {present ? Worked : bad, fmt::format("build Ok · {}", presence.text())};
  if (!raised)
    return {bad, fmt::format("{} · 맨 위로 올리기 실패: {}", presence.text(), raised.error())};
  if (!present) return {bad, presence.text()};
  const std::string_view order = judge_z_order(*services.desktop, *probe);
  return {order == kPushedBack ? Failed : Worked,
          fmt::format("{} · z-순서 = {}", presence.text(), order)};
}

Trial try_web_view_window(const OverlayServices& services, const OverlayMethod& method) {
  shell::WindowOptions options = overlay_window_options(method);
  // The number keeps the labels apart: method 5 builds overlay-probe5.
  options.label = fmt::format("overlay-probe{}", method.number);
  options.title = "ORVELLA 표시(자기진단)";
  const auto built = services.app->build_window(std::move(options));
  if (!built) return {Failed, fmt::format("build Err: {}", built.error())};

  const shell::WindowHandle& probe = *built;
  (void)probe->set_ignore_cursor_events(true);
  place_overlay_top_right(*probe);
  // The verdict has to be taken before the window is closed. A close that fails is logged but does
  // not change it.
  Trial trial = examine(services, method, probe);
  if (const auto closed = probe->close(); !closed)
    log_and_print("H16", "{} 자기진단 창 닫기 실패: {}", method.symbol, closed.error());
  return trial;
}

// Making the window is not enough: the verdict hangs on whether the layered style was applied, and
// the handle is logged either way.
Trial try_plain_window(Desktop& desktop) {
  const auto probe = desktop.try_plain_window();
  if (!probe) return {Failed, fmt::format("실패: {}", probe.error())};
  if (probe->layered)
    return {Worked, fmt::format("만듦(hwnd=0x{:x}) · 레이어드 적용 Ok", probe->handle)};
  return {Failed, fmt::format("만듦(hwnd=0x{:x}) · 레이어드 적용 실패: {}", probe->handle,
                              probe->layered.error())};
}

void try_methods(const OverlayServices& services, std::string_view scope,
                 const std::vector<int>& numbers, std::string_view note = {}) {
  log_line("H16", "자기진단 시작 — {} (UIAccess={} · 매니페스트={} · 호스팅={})", scope,
           uiaccess_text(services.desktop->has_uiaccess()),
           services.uiaccess_manifest ? "넣음" : "안 넣음",
           services.webview_hosting_on ? "Window-to-Visual" : "기본");
  if (!note.empty())
    log_and_print("H16", "{} — {}=off 를 지우고 다시 켜야 ⑥ 을 볼 수 있다", note, kHostingVariable);

  std::array<std::string, 3> symbols;
  for (const int number : numbers) {
    // The numbers count from 1 and the table from 0, so a number outside the table must not be
    // passed in.
    const OverlayMethod& method = kOverlayMethods[number - 1];
    const Trial trial =
        number == 7 ? try_plain_window(*services.desktop) : try_web_view_window(services, method);
    const std::string line =
        fmt::format("{} {} → {}", method.symbol, method.description, trial.text);
    // Anything but success is printed as well as logged.
    trial.verdict == Worked ? log_line("H16", line) : log_and_print("H16", line);
    symbols[trial.verdict] += method.symbol;
  }
  const auto listed = [&](Verdict verdict) {
    return symbols[verdict].empty() ? "(없음)" : symbols[verdict];
  };
  // Timeouts are listed only if there were some, while the two main lists say so when they are
  // empty.
  log_line("H16", "자기진단 끝 — 된 방식 = {} · 안 된 방식 = {}{}{}", listed(Worked),
           listed(Failed),
           symbols[Unknown].empty() ? "" : fmt::format(" · 모름(시간 초과) = {}", symbols[Unknown]),
           note.empty() ? "" : fmt::format(" · {}", note));
}

}  // namespace

// Any other value of the switch does nothing. Method 6 is left out of the plain probe because it
// needs hosting turned on; without it, the last branch tries no method and logs only the start,
// the note and an empty summary.
void run_overlay_self_test(const OverlayServices& services) {
  if (services.overlay_switch == "probe") {
    try_methods(services, "7가지를 차례로 시험한다", {1, 2, 3, 4, 5, 7});
  } else if (services.overlay_switch == "probe-visual" && services.webview_hosting_on) {
    try_methods(services, "⑥ 하나만 시험한다(호스팅 모드는 별도 실행이라야 먹는다)", {6});
  } else if (services.overlay_switch == "probe-visual") {
    try_methods(services, "⑥ 을 건너뛴다(호스팅이 꺼져 있어 ①과 같아진다)", {},
                "⑥ 은 무효(호스팅 꺼짐 — 이 실행의 ⑥ 은 ①과 같다)");
  }
}

}  // namespace orvella
