#include "main/setup.h"

#include "base/product.h"
#include "config/log.h"
#include "devices/devices.h"
#include "engine/engine.h"
#include "main/presence.h"
#include "main/wiring.h"
#include "overlay/check.h"
#include "overlay/keeper.h"
#include "sessions/sessions.h"
#include "update/prompt.h"
#include "win/process.h"
#include "window/frame.h"
#include "window/labels.h"

namespace orvella {
namespace {

Result<Path> app_config_dir() {
  return win::known_folder(FOLDERID_RoamingAppData).map([](const Path& roaming) {
    return roaming / kProductIdentifier;
  });
}

AppConfig set_up_settings_and_engine(const shell::AppHandle& app) {
  ConfigFile file(app_config_dir);
  const AppConfig settings = file.load_config().config;

  log_line("setup", "② 오디오 상태 복원 시작");
  const auto engine =
      std::make_shared<Engine>(std::make_shared<AudioState>(), windows_audio_system());
  engine->state->apply_settings(settings);
  const auto config = std::make_shared<ConfigState>(
      settings, std::move(file), [app] { return app->emit("config-changed", nullptr); });
  app->manage(engine);
  app->manage(engine->state);
  app->manage(make_input_follower(app, config, *engine));
  app->manage(config);
  log_line("setup", "② 오디오 상태 복원 끝");
  return settings;
}

void set_up_tray(const shell::AppHandle& app) {
  log_line("setup", "③ 트레이 시작");
  const auto tray = build_tray(app);
  if (!tray) log_and_print("A6", "트레이 아이콘 실패: {}", tray.error());
  log_line("setup", "③ 트레이 끝 — ok={}", tray.has_value());
}

void set_up_main_window(const shell::AppHandle& app, const Launch& launch) {
  log_line("setup", "③-B 제목 표시줄(색 D24 · 아이콘 D29 · [창] 단서) 시작");
  app->manage(std::make_shared<WindowFrames>(style_native_frame,
                                             [audio = app->state<AudioState>()](bool wanted) {
                                               return audio->meter_wanted.exchange(wanted);
                                             }));
  if (const auto window = app->window(kMainWindow)) {
    apply_window_frame(app, window, false);
  } else {
    log_and_print("D24/D29",
                  "메인 창을 찾지 못했습니다 — 제목 표시줄(색 · 아이콘 · [창] 단서)을 못 손봄");
  }
  log_line("setup", "③-B 제목 표시줄(색 D24 · 아이콘 D29 · [창] 단서) 끝");

  log_line("setup", "④ 창 규칙 시작");
  log_line("setup", "④ 창 규칙 — 부팅이 켬={} · {}",
           has_argument(launch.arguments, kAutostartArgument), "창은 항상 띄운다(D28-C)");
}

void set_up_autostart(shell::App& app, bool on) {
  log_line("setup", "⑤ 자동 실행 등록 맞추기 시작 — 설정값={}", on);
  // Written anew on every start, in case the program has moved.
  if (on) (void)app.set_autostart(false);
  if (const auto done = app.set_autostart(on); !done)
    log_and_print("F12", "자동 실행 등록을 맞추지 못했습니다: {}", done.error());
  log_line("setup", "⑤ 자동 실행 등록 맞추기 끝");
}

void set_up_hotkey(const shell::AppHandle& app, const std::string& accelerator) {
  log_line("setup", "⑥ 단축키 등록 시작");
  const auto hotkey = make_hotkey_watch(app);
  app->manage(hotkey);
  if (const auto started = hotkey->start_hotkey_watch(accelerator)) {
    log_line("setup", "⑥ 단축키 등록 끝 — {}", accelerator);
  } else {
    log_and_print("A5", started.error());
  }
}

void set_up_overlay(Overlay& overlay) {
  log_line("setup", "⑦ 오버레이 창 준비 시작");
  if (const auto built = overlay.overlay_ensure()) {
    log_line("setup", "⑦ 오버레이 창 준비 끝");
  } else {
    log_and_print("A8", "오버레이 창 준비 실패: {}", built.error());
  }
}

void start_background_work(const shell::AppHandle& app, const std::shared_ptr<Overlay>& overlay) {
  log_line("setup", "⑦-B 표시 창 확인 스레드 띄움");
  spawn_required_thread("", [overlay] { overlay_check_thread(*overlay); });

  const auto updater = make_updater(app);
  const auto diagnostics = make_diagnostics(app);
  app->manage(updater);
  app->manage(make_reporter(app, diagnostics));
  diagnostics->start_threads(make_main_window_probe(app));

  spawn_required_thread("", [app, updater] { startup_update_check_thread(app, *updater); });
  spawn_required_thread("", [overlay] { overlay_keeper_thread(*overlay); });
  start_sessions_poll(app->state<AudioState>());
  start_device_watch(app, app->state<AudioState>());
}

}  // namespace

void app_setup(const shell::AppHandle& app, const std::shared_ptr<Launch>& launch) {
  const AppConfig settings = set_up_settings_and_engine(app);
  set_up_tray(app);
  set_up_main_window(app, *launch);
  set_up_autostart(*app, settings.autostart);

  const auto default_mic = make_default_mic(app);
  app->manage(default_mic);
  default_mic->set_up();

  set_up_hotkey(app, settings.mute_hotkey);
  const auto overlay = make_overlay(app, launch);
  set_up_overlay(*overlay);
  start_background_work(app, overlay);
  spawn_verify_hook(app, launch->arguments, "(실행 인자)");
  log_line("setup", "setup 끝");
}

void on_run_event_exit(const shell::AppHandle& app, shell::RunEvent event, Launch& launch) {
  launch.app_exiting = true;
  if (event != shell::RunEvent::Exit) return;

  const Millis start = monotonic_now();
  log_line("종료", "앱 종료 — 정리 시작");
  if (const auto default_mic = app->state<DefaultMic>())
    default_mic->stop_watcher_and_restore_default_mic("종료");
  resave_input_on_exit(app, monotonic_now() - start);
  log_line("종료", "앱 종료 — 정리 끝");
}

}  // namespace orvella
