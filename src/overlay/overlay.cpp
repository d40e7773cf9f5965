/*
 * Builds the indicator's window when it is first needed and sends its page the state to show. The
 * keeper comes in through push_state and the microphone watch through report_nomic. Each leaves
 * its half in shared_, joins it with the other's and emits the result under the same lock, so the
 * two cannot mix their events. Building has a separate lock, taken and released before shared_ is
 * locked, and the first window built also starts the watch.
 */
#include "overlay/overlay.h"

#include "base/json.h"
#include "config/log.h"
#include "overlay/methods.h"
#include "overlay/nomic_watch.h"
#include "window/labels.h"

namespace orvella {
namespace {

// Values 1, 3, 4 and 7 get a line. For 7 the method passed in is already the fifth, which is
// transparent, so the last branch has to test the value itself.
void warn_of_unusual_method(std::string_view value, const OverlayMethod& method) {
  if (value == "1") {
    log_line("H16",
             "⚠VELK_OVERLAY=1 은 H16 재현용 옛 방식(만들 때부터 항상 위)이다 — UIAccess 빌드에서는 "
             "표시 창이 아예 안 만들어질 수 있다");
  } else if (!method.transparent) {
    log_line("H16",
             "⚠VELK_OVERLAY={} 는 투명이 꺼진 방식({}) 이다 — 화면에 **불투명한 {}×{} 상자**가 "
             "그대로 뜬다 · 시험용이니 끝나면 반드시 지운다",
             value, method.description, kOverlaySize.width, kOverlaySize.height);
  } else if (value == "7") {
    log_line("H16",
             "VELK_OVERLAY=7 은 자기진단 전용이다 — ㉰ 순수 Win32 «표시» 창은 아직 없다(다음 "
             "라운드) → 평소 방식(⑤)으로 만든다");
  }
}

// The setting is read again: it may have been switched off while this waited for the main thread.
void reapply_overlay_on_top(shell::App& app, const ConfigState& config) {
  const auto window = app.window(kOverlayWindow);
  if (!window || !config.config_snapshot().overlay_enabled) return;
  (void)window->show();
  (void)window->set_always_on_top(true);
}

}  // namespace

Result<> Overlay::overlay_ensure() {
  // The keeper's thread and the watch's can both arrive here. The lock spans the look for the
  // label and the build, so the second one finds the first one's window.
  const std::lock_guard alone(overlay_ensure_lock_);
  if (services.app->window(kOverlayWindow)) return {};

  const OverlayMethod& method = choose_overlay_method(services.overlay_switch);
  warn_of_unusual_method(services.overlay_switch, method);
  shell::WindowOptions options = overlay_window_options(method);
  // Holds a weak pointer, so a page that loads after the Overlay is gone finds nothing to write
  // to, and the callback does not keep the Overlay alive.
  options.on_page_loaded = [self = weak_from_this()] {
    if (const auto overlay = self.lock()) overlay->page_is_new_ = true;
  };
  const auto built = services.app->build_window(std::move(options));
  if (!built) return fail(built.error());
  shell::Window& window = **built;
  (void)window.set_ignore_cursor_events(true);
  place_overlay_top_right(window);

  if (method.raised_after_build) {
    // Raised without showing, as the indicator may be switched off in the settings.
    const auto raised = raise_overlay_topmost(*services.desktop, window, false);
    raise_after_build_ = raised ? RaiseAfterBuild::Done : RaiseAfterBuild::Failed;
    if (raised) {
      (void)window.set_always_on_top(true);
    } else {
      log_and_print("H16", "맨 위로 올리기 실패: {}", raised.error());
    }
  }
  start_nomic_watch();
  return {};
}

void Overlay::push_state(const OverlayStatePayload& values, Millis now) {
  if (!overlay_ensure()) return;
  const bool running = services.sound().running;
  const auto shared = shared_.lock();
  // Keeps the values as the keeper gave them, before the stopped engine or "no microphone" changes
  // what is shown, so that report_nomic can go back to them.
  shared->last = values;
  OverlayStatePayload shown = values;
  // With the engine stopped, "talk" and its level no longer mean anything: {"talk", 0.6} is sent
  // as {"idle", 0}, while mute stays mute.
  if (!running) shown = {values.state == "mute" ? "mute" : "idle", 0, values.enabled, values.sound};
  emit_overlay_state(shown, shared->nomic_holds(now));
}

void Overlay::report_nomic(bool nomic, bool push, Millis now) {
  // Only a push makes sure of the window; the other ticks just renew the decision and its time.
  const bool reachable = push && overlay_ensure();
  const SoundFacts sound = services.sound();
  const auto shared = shared_.lock();
  // Also when the push cannot get through: the keeper's next one must not repeat an old decision.
  shared->nomic = nomic;
  shared->nomic_at_ms = now;
  if (!reachable) return;

  OverlayStatePayload shown =
      sound.running ? shared->last : OverlayStatePayload{sound.muted ? "mute" : "idle"};
  // The values in `last` may be older than the latest change of the settings, so both switches are
  // read again.
  const AppConfig config = services.config->config_snapshot();
  shown.enabled = config.overlay_enabled;
  shown.sound = config.overlay_sound;
  emit_overlay_state(shown, nomic);
}

void Overlay::start_nomic_watch() {
  if (nomic_watch_started_) return;
  const auto started =
      services.spawn("velk-nomic", [self = shared_from_this()] { no_mic_watch_thread(*self); });
  // After a failed start the flag stays false, and the next window built tries again. The task
  // owns a shared pointer, which keeps the Overlay alive for as long as the watch runs.
  nomic_watch_started_ = started.has_value();
  if (!started) {
    log_and_print(
        "K1-5",
        "«마이크 없음» 감시 스레드를 못 띄움: {} — 게임 위 표시는 «마이크 없음» 없이 지금처럼 돈다",
        started.error());
  }
}

void Overlay::emit_overlay_state(OverlayStatePayload payload, bool nomic) const {
  // Mute wins over "no microphone"; idle and talk give way to it.
  if (nomic && payload.state != "mute") payload.state = "nomic";
  // Posted with every enabled state, so a window that was built hidden appears with its first one,
  // and one that has lost its top-most place is put back.
  if (payload.enabled) {
    (void)services.app->post(
        [app = services.app, config = services.config] { reapply_overlay_on_top(*app, *config); });
  }
  (void)services.app->emit_to(kOverlayWindow, "overlay-state",
                              {{"state", payload.state},
                               {"level", json_float(payload.level)},
                               {"enabled", payload.enabled},
                               {"sound", payload.sound}});
}

}  // namespace orvella
