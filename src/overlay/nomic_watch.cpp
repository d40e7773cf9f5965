/*
 * Polls the number of input devices about twice a second and decides whether the microphone has
 * been missing for three seconds. Each tick hands its decision to report_nomic, with a flag for
 * whether the page must be told too. The thread catches panics and starts the watch over after
 * each one.
 */
#include "overlay/nomic_watch.h"

#include "base/panic.h"
#include "config/log.h"

namespace orvella {
namespace {

constexpr std::chrono::seconds kAbsence = 3s;
constexpr Millis kRepeatPush = 2400ms;
constexpr int kMaxPanics = 3;

}  // namespace

void NoMicWatch::tick(Millis now) {
  const auto candidates = overlay_.services.input_candidates();
  const SoundFacts sound = overlay_.services.sound();
  // An unknown count is an empty optional, which is neither above nor equal to 0: it does not arm
  // the watch, and it clears zero_since, so the three seconds begin again.
  armed_ = armed_ || candidates > 0u;
  run_.zero_since =
      armed_ && candidates == 0u ? std::optional(run_.zero_since.value_or(now)) : std::nullopt;

  const bool nomic = run_.zero_since && now - *run_.zero_since >= kAbsence;
  const bool changed = std::exchange(run_.decision, nomic) != nomic;
  // last_muted is empty on the first tick and then equals neither value, so the first reading is
  // no change.
  const bool mute_changed = std::exchange(run_.last_muted, sound.muted) == !sound.muted;
  const bool was_running = std::exchange(run_.running, sound.running);
  // Pushes a changed decision, repeats "no microphone" every 2.4 s, and with the engine stopped
  // passes on the stop itself and each mute change. While the engine runs, the keeper sends the
  // rest.
  const bool push = changed || (nomic && now - run_.last_push >= kRepeatPush) ||
                    (!sound.running && (mute_changed || was_running));
  if (push) run_.last_push = now;

  if (changed && nomic) {
    log_line("K1-5", "게임 위 표시 → «마이크 없음»(입력 장치 후보 0개가 {}초 넘게 이어짐)",
             kAbsence.count());
  } else if (changed) {
    log_line("K1-5", "게임 위 표시 → 원래대로(입력 장치 후보 {})",
             candidates ? fmt::format("{}개", *candidates) : "모름");
  }
  overlay_.report_nomic(nomic, push, now);
}

void NoMicWatch::start_over(Millis now) {
  run_ = {};
  overlay_.report_nomic(false, true, now);
}

void no_mic_watch_thread(Overlay& overlay) {
  NoMicWatch watch(overlay);
  for (int panics = 0; panics < kMaxPanics;) {
    overlay.services.sleep(480ms);
    if (overlay.services.app_exiting()) return;
    const auto ticked = catch_panic([&] { watch.tick(monotonic_now()); });
    if (ticked) continue;
    if (++panics < kMaxPanics) {
      log_and_print("K1-5",
                    "«마이크 없음» 감시 패닉({}/{}): {} — «마이크 없음»을 내리고 다시 시작한다",
                    panics, kMaxPanics, ticked.error());
    } else {
      log_and_print("K1-5",
                    "«마이크 없음» 감시 패닉({}/{}): {} — 감시를 멈춘다(게임 위 표시는 «마이크 "
                    "없음» 없이 돈다)",
                    panics, kMaxPanics, ticked.error());
    }
    // Runs after the last panic too, so that "no microphone" does not stay up with no watch left
    // to take it down.
    watch.start_over(monotonic_now());
  }
}

}  // namespace orvella
