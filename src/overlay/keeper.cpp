/*
 * Loops with a pause of 80 ms between ticks to keep the indicator true to the sound, above
 * full-screen programs and in its corner. Each acting tick compares the state with the one last
 * pushed; every sixth looks at the window in front, and every sixtieth also checks the placement
 * while the indicator is enabled. When the engine is stopped and "no microphone" does not hold, a
 * tick only forgets the last push, so the next acting tick sends afresh. The keeper's own fields
 * are used by its one thread and need no lock.
 */
#include "overlay/keeper.h"

#include <algorithm>
#include <cmath>

#include "config/log.h"
#include "overlay/methods.h"
#include "window/labels.h"

namespace orvella {
namespace {

constexpr Millis kLineSpacing = 30s;

std::int64_t seconds_up(Millis duration) {
  return std::chrono::ceil<std::chrono::seconds>(duration).count();
}

bool line_is_due(const std::optional<Millis>& last_line, Millis now) {
  return !last_line || now - *last_line >= kLineSpacing;
}

}  // namespace

OverlayKeeper::OverlayKeeper(Overlay& overlay, Millis now) : overlay_(overlay), started_(now) {}

void OverlayKeeper::tick(Millis now) {
  const OverlayServices& services = overlay_.services;
  // While this rests the watch speaks to the page, so what was pushed last may no longer be there.
  if (!services.sound().running && !overlay_.nomic_holds(now)) return last_.reset();
  // Only acting ticks are counted, so the foreground is looked at about every 480 ms and the
  // placement about every 4.8 s.
  if (++acting_ticks_ % 6 == 0)
    check_fullscreen(services.config->config_snapshot().overlay_enabled, now);
  push_if_changed(services.sound(), services.config->config_snapshot(), now);
}

void OverlayKeeper::push_if_changed(const SoundFacts& sound, const AppConfig& config, Millis now) {
  // A newly loaded page has been told nothing, so the comparison below must not hold back its
  // first push.
  if (overlay_.take_page_is_new()) last_.reset();
  const bool talking = sound.gate_open && sound.out_meter > 0.02f;
  // A meter of 0.25 gives a level of 0.55; from about 0.455 upwards the level stays at 1.
  const OverlayStatePayload values{sound.muted ? "mute"
                                   : talking   ? "talk"
                                               : "idle",
                                   std::min(sound.out_meter * 2.2f, 1.0f), config.overlay_enabled,
                                   config.overlay_sound};
  // The level is compared with the last one pushed, not with the last tick's, so a slow drift gets
  // through in the end: after a push of 0.50, levels of 0.52 and 0.53 are held back and 0.55 is
  // sent.
  if (last_ && last_->state == values.state && last_->enabled == values.enabled &&
      last_->sound == values.sound && std::abs(last_->level - values.level) < 0.04f) {
    return;
  }
  last_ = values;
  overlay_.push_state(values, now);
}

void OverlayKeeper::check_fullscreen(bool enabled, Millis now) {
  // Both memories are updated before the return for a disabled indicator. Otherwise the first look
  // after switching on would compare with an outdated window, and just_enabled would not be
  // noticed.
  const shell::NativeWindow before = std::exchange(game_, foreground_fullscreen_app());
  const bool just_enabled = std::exchange(was_disabled_, !enabled);
  if (!enabled) return;
  if (game_ && game_ != before) {
    raise_again(before ? ForegroundChanged : GameEntered, now);
  } else if (game_ && is_pushed_back(game_)) {
    raise_again(PushedBack, now);
  }
  if (just_enabled || acting_ticks_ % 60 == 0) check_placement(now);
}

shell::NativeWindow OverlayKeeper::foreground_fullscreen_app() {
  ForegroundFacts facts = overlay_.services.desktop->foreground();
  if (is_fullscreen_app(facts)) return facts.window;
  // Runs the test again without the name. If the window now counts as full-screen, only the work
  // list had ruled it out. The exchange stands last in the condition, so the flag is set only when
  // the line is really written.
  const auto name = std::exchange(facts.executable, std::nullopt);
  if (name && is_fullscreen_app(facts) && !std::exchange(told_of_work_program_, true)) {
    log_line("N13",
             "앞 창 «{}» = 편집·작업 프로그램 — 게임 판정에서 뺌(전체 화면처럼 보여도 게임 위 "
             "표시를 다시 올리지 않는다)",
             *name);
  }
  return nullptr;
}

bool OverlayKeeper::is_pushed_back(shell::NativeWindow game) const {
  const auto window = overlay_.services.app->window(kOverlayWindow);
  // With no window or no handle there is nothing to raise, so that counts as not pushed back.
  const shell::NativeWindow badge = window ? window->native_handle().value_or(nullptr) : nullptr;
  return badge && !overlay_.services.desktop->is_above(badge, game);
}

void OverlayKeeper::raise_again(Reason reason, Millis now) {
  const OverlayServices& services = overlay_.services;
  // Raising shows the window, and the questions before this may have taken a while.
  if (!services.config->config_snapshot().overlay_enabled) return;
  // Indexed by Reason, so the order here must match the enum's.
  const char* name = std::array{"게임 진입", "앞 창 변경", "밀림"}[reason];
  const auto window = services.app->window(kOverlayWindow);
  const Result<> raised =
      window ? raise_overlay_topmost(*services.desktop, *window, true) : fail("표시 창이 없습니다");
  if (!raised)
    return log_and_print("D16", "게임 감지 → 재상승 실패 ({}): {}", name, raised.error());

  // Each reason has its own count and its own spacing of 30 s. The first raise is logged at once,
  // with the time since the keeper started. If more follow 10, 20 and 31 s later, the last of them
  // logs 3 raises in 31 s.
  auto& [count, last_line] = raises_[reason];
  ++count;
  if (!line_is_due(last_line, now)) return;
  const std::int64_t seconds = seconds_up(now - last_line.value_or(started_));
  log_line(
      "D16", "{} (지난 {}초 {}회)",
      reason == PushedBack ? "밀림 감지 → 재상승" : fmt::format("게임 감지 → 재상승 ({})", name),
      seconds, count);
  if (count >= 30) {
    log_line("D16",
             "재상승이 잦다 — {} {}회/{}초. 윈도우가 표시 창을 계속 뒤로 보내는 중일 수 있다", name,
             count, seconds);
  }
  // Has to come after the lines above, because `count` refers to the entry cleared here.
  raises_[reason] = {0, now};
}

void OverlayKeeper::check_placement(Millis now) {
  // One check without a move ends the row. The warning starts with the fourth move in a row, some
  // 15 s after the first, and then keeps to the 30 s spacing.
  moves_in_a_row_ = move_if_displaced() ? moves_in_a_row_ + 1 : 0;
  if (moves_in_a_row_ == 1) moves_since_ = now;
  if (moves_in_a_row_ < 4 || !line_is_due(last_move_warning_, now)) return;
  log_line(
      "X10",
      "재배치가 잦다 — {}회/{}초. 표시 자리가 수렴하지 않는 중일 수 있다(배율이 다른 두 모니터?)",
      moves_in_a_row_, seconds_up(now - moves_since_));
  last_move_warning_ = now;
}

bool OverlayKeeper::move_if_displaced() {
  const auto window = overlay_.services.app->window(kOverlayWindow);
  if (!window) return false;
  const auto monitor = window->current_monitor();
  const auto position = window->outer_position();
  if (!monitor || !position) return false;

  const shell::PhysicalRect target = overlay_target(*monitor);
  const auto [x, y] = target.position;
  // Accepts a difference of one logical pixel, rounded up to physical ones: 1 at scale 1.0, 2 at
  // 1.5. A rounding difference thus does not count as displaced.
  const double tolerance = std::max(std::ceil(monitor->scale_factor), 1.0);
  if (std::abs(x - position->x) <= tolerance && std::abs(y - position->y) <= tolerance)
    return false;
  set_overlay_rect(*window, target);
  // Repeated moves back to the same corner give one line; a new target gives another.
  if (std::exchange(reported_target_, target.position) != target.position)
    log_line("X10", "표시 자리 다시 잡음 — ({}, {})", x, y);
  return true;
}

void overlay_keeper_thread(Overlay& overlay) {
  // The sleep is the loop's body and the tick its step, so the first tick comes after the first
  // pause.
  for (OverlayKeeper keeper(overlay, monotonic_now());; keeper.tick(monotonic_now()))
    overlay.services.sleep(80ms);
}

}  // namespace orvella
