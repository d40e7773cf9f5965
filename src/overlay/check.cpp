/*
 * Two seconds after its thread starts, asks the indicator's window for its size through a helper
 * thread, logs what the answer shows, and then runs the self-test. A window that answers as absent
 * is asked again 300 ms later; if it is still absent it is closed, so that a later push_state can
 * build it anew through overlay_ensure. A timeout counts as not knowing and closes nothing.
 */
#include "overlay/check.h"

#include "config/log.h"
#include "overlay/methods.h"
#include "window/labels.h"
#include "window/open.h"
#include "window/questions.h"

namespace orvella {
namespace {

using Kind = WindowPresence::Kind;
using Raise = Overlay::RaiseAfterBuild;

struct OverlayCheckResult {
  WindowPresence presence;
  int expired_waits = 0;
};

// More patient than window_alive: the start is when the main thread is busiest.
OverlayCheckResult check_overlay_with_helper(const OverlayServices& services,
                                             const shell::WindowHandle& window) {
  constexpr std::chrono::seconds kFirstWait = 3s, kLaterWait = 10s;
  constexpr int kLaterWaits = 3;
  auto [sender, answers] = make_channel<WindowPresence>();
  const auto ask = [window] { return WindowPresence::from_answer(window->inner_size()); };
  if (const auto started =
          services.spawn("velk-ask", [ask, to = std::move(sender)] { to.send(ask()); });
      !started) {
    log_and_print("H16", "표시 창 확인 도우미를 못 만들어 상한 없이 그 자리에서 묻는다: {}",
                  started.error());
    // Without a helper the question is asked on this thread, so nothing limits how long it may
    // take.
    return {ask()};
  }

  Millis waited{};
  // One wait of 3 s and up to three of 10 s, all for the same single question, so a silent helper
  // gives TimedOut after 33 s. An answer that comes after 5 s returns with one expired wait.
  for (int expired = 0; expired <= kLaterWaits; ++expired) {
    const Millis limit = expired == 0 ? kFirstWait : kLaterWait;
    const auto answer = answers.receive_within(limit);
    if (answer) return {*answer, expired};
    // The sender lives in the helper's task, so a helper that ends without sending shows up here
    // at once instead of using up the remaining waits.
    if (answer.error() == ReceiveError::Disconnected) {
      log_and_print("H16", "표시 창 확인 도우미가 답 없이 끝났다({}ms 기다림) — 있는지 모름",
                    waited.count());
      break;
    }
    if (expired == 0) {
      log_line("H16",
               "표시 창 확인 → {}초 안에 답 없음(창 스레드가 바쁘다 · 있는지 모름) — 같은 물음의 "
               "답을 {}초씩 최대 {}번 더 기다린다",
               kFirstWait.count(), kLaterWait.count(), kLaterWaits);
    }
    waited += limit;
  }
  return {{.kind = Kind::TimedOut, .waited = waited}};
}

// Switch values 1 to 4 are described from the method table. Any other value, 7 for instance, means
// the fifth method, whose text depends on what overlay_ensure recorded about the raise.
std::string method_text(const Overlay& overlay) {
  const std::string& value = overlay.services.overlay_switch;
  if (const OverlayMethod& method = choose_overlay_method(value); !method.raised_after_build) {
    return fmt::format("{} {}({}={})", method.symbol, method.description, kOverlayVariable, value);
  }
  if (overlay.raise_after_build() == Raise::Done) return "보통 창으로 만든 뒤 맨 위로 올림";
  if (overlay.raise_after_build() == Raise::Failed)
    return "보통 창으로 만들었으나 맨 위로 올리기 실패";
  return "보통 창으로 만듦(맨 위로 올린 기록 없음)";
}

void check_window(const Overlay& overlay) {
  const OverlayServices& services = overlay.services;
  if (services.app_exiting())
    return log_line("H16", "표시 창 확인 건너뜀 — 앱이 끄는 중이다(이벤트 루프가 곧 멈춘다)");
  const auto window = services.app->window(kOverlayWindow);
  if (!window)
    return log_and_print("H16",
                         "표시 창 확인 → 라벨이 없다(만들기 자체가 실패했다 — 위 [A8] 줄을 본다)");

  OverlayCheckResult result = check_overlay_with_helper(services, window);
  if (result.presence.kind == Kind::Absent) {
    services.sleep(300ms);
    if (services.app_exiting())
      return log_line("H16", "표시 창 확인 건너뜀 — 앱이 끄는 중이다(첫 확인이 «없음»이었다)");
    const OverlayCheckResult again = check_overlay_with_helper(services, window);
    // The second answer replaces the first, but the expired waits of both rounds are added, so the
    // line tells of all the lateness.
    result = {again.presence, result.expired_waits + again.expired_waits};
  }

  const Kind kind = result.presence.kind;
  std::string line = fmt::format("표시 창 — {} · {}", method_text(overlay), result.presence.text());
  if (kind != Kind::TimedOut && result.expired_waits > 0)
    line += fmt::format(" · 답이 늦게 옴(시간 초과 {}번 뒤)", result.expired_waits);
  kind == Kind::Present&& overlay.raise_after_build() != Raise::Failed ? log_line("H16", line)
                                                                       : log_and_print("H16", line);

  // TimedOut must not get past this point: a window whose thread is merely busy would be closed.
  if (kind != Kind::Absent) return;
  const auto closed = window->close();
  log_and_print("H16", "표시 창이 라벨만 남아 있음(좀비) — 닫기 요청 → {} · {}",
                request_outcome_text(closed),
                closed ? "라벨이 풀리면 다음 상태 전달(push_state → ensure)에서 다시 만든다"
                       : "라벨이 남아 이번 실행에서는 다시 못 만든다 — 앱을 다시 켜야 한다");
}

}  // namespace

void overlay_check_thread(const Overlay& overlay) {
  overlay.services.sleep(2s);
  check_window(overlay);
  run_overlay_self_test(overlay.services);
}

}  // namespace orvella
