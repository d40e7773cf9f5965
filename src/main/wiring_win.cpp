#include "main/wiring.h"

#include "base/system_win.h"
#include "config/log.h"
#include "devices/follower.h"
#include "diag/app_state.h"
#include "diag/collectors.h"
#include "engine/audio_state.h"
#include "engine/privacy.h"
#include "main/build_settings.h"
#include "main/presence.h"
#include "shell/runtime.h"
#include "win/process.h"
#include "window/labels.h"
#include "window/open.h"
#include "window/questions.h"

namespace orvella {
namespace {

// The sound changes at once, on the hotkey's thread; the save follows on the main thread.
bool toggle_mute(shell::App& app, const std::shared_ptr<AudioState>& audio) {
  bool was_muted = audio->muted;
  while (!audio->muted.compare_exchange_weak(was_muted, !was_muted)) {
  }
  (void)app.post([audio, config = app.state<ConfigState>()] {
    const auto saved = config->set(&AppConfig::muted, audio->muted.load());
    if (saved) return;
    // The main page shows what is saved, and no sound may flow while it shows muted.
    if (config->config_snapshot().muted) audio->muted = true;
    log_and_print("A5", saved.error());
  });
  return !was_muted;
}

std::optional<std::uint64_t> input_candidates(const InputFollower& follower) {
  const std::uint64_t count = follower.input_candidate_count;
  return count == kCandidatesUnknown ? std::nullopt : std::optional(count);
}

void revive(const shell::AppHandle& app) {
  app->state<DefaultMic>()->revive();
  if (const auto tray = build_tray(app); !tray)
    log_and_print("D25", "트레이 아이콘을 다시 만들지 못했습니다: {}", tray.error());
  show_main_window(app);
}

std::string read_whole_log() {
  const auto folder = log_dir();
  return folder ? read_log_files(*folder, win::environment_text("USERPROFILE").value_or("")) : "";
}

}  // namespace

std::shared_ptr<DefaultMic> make_default_mic(const shell::AppHandle& app) {
  return std::make_shared<DefaultMic>(DefaultMicServices{
      .system = windows_role_system(),
      .config = app->state<ConfigState>(),
      .emit = [app](std::string_view event,
                    const Json& payload) { return app->emit(event, payload); },
      .engine_running = [audio = app->state<AudioState>()] { return audio->running.load(); },
  });
}

std::shared_ptr<HotkeyWatch> make_hotkey_watch(const shell::AppHandle& app) {
  return std::make_shared<HotkeyWatch>(system_raw_input(), [app, audio = app->state<AudioState>()] {
    return toggle_mute(*app, audio);
  });
}

std::shared_ptr<Overlay> make_overlay(const shell::AppHandle& app, std::shared_ptr<Launch> launch) {
  return std::make_shared<Overlay>(OverlayServices{
      .app = app,
      .config = app->state<ConfigState>(),
      .desktop = windows_desktop(),
      .sound =
          [audio = app->state<AudioState>()] {
            return SoundFacts{audio->running, audio->muted, audio->gate_open,
                              audio->out_meter.load()};
          },
      .input_candidates = [follower =
                               app->state<InputFollower>()] { return input_candidates(*follower); },
      .app_exiting = [launch] { return launch->app_exiting.load(); },
      .overlay_switch = launch->overlay_switch,
      .webview_hosting_on = launch->webview_hosting_on,
      .uiaccess_manifest = kBuild.ui_access,
  });
}

std::shared_ptr<Updater> make_updater(const shell::AppHandle& app) {
  InstallSteps steps{
      .stage =
          [](std::string_view package) {
            return stage_installer(package, kBuild.installer_arguments);
          },
      .before_exit =
          [app] {
            app->state<DefaultMic>()->stop_watcher_and_restore_default_mic("업데이트");
            app->clean_up_before_exit();
          },
      .revive = [app] { revive(app); },
      .end_process = [] { win::exit_process(0); },
  };
  return std::make_shared<Updater>(
      UpdateSource{kBuild.host, kBuild.update_key, system_http_transport}, std::move(steps),
      app->state<ConfigState>());
}

std::shared_ptr<Diagnostics> make_diagnostics(const shell::AppHandle& app) {
  return std::make_shared<Diagnostics>(DiagCollectors{
      .snapshot =
          [] { return collect_system_info(shell::webview_runtime_version(), kBuild.ui_access); },
      .endpoints = diag_endpoints_section,
      .audio_services = diag_audio_services_section,
      .event_log = diag_event_log_section,
      .hardware = diag_hardware_section,
      .system = [] { return diag_system_section(static_cast<int>(mic_privacy_check())); },
      .devnode = diag_devnode_section,
      .app =
          [app] {
            return read_app_state(app->state<ConfigState>()->config_snapshot(),
                                  *app->state<AudioState>(),
                                  input_candidates(*app->state<InputFollower>()),
                                  app->state<Updater>()->read_update_badge());
          },
      .diag_clock_ms = diag_clock_ms,
  });
}

std::shared_ptr<WindowProbe> make_main_window_probe(const shell::AppHandle& app) {
  return make_window_probe([app]() -> std::optional<std::uintptr_t> {
    const MainWindowHwnd answer = main_window_hwnd(*app);
    if (answer.kind == MainWindowHwnd::Kind::TimedOut) return std::nullopt;
    return reinterpret_cast<std::uintptr_t>(answer.handle);
  });
}

std::shared_ptr<Reporter> make_reporter(const shell::AppHandle& app,
                                        std::shared_ptr<Diagnostics> diagnostics) {
  ReportSources sources{
      .windows = read_windows_version,
      .input_device =
          [config = app->state<ConfigState>()] { return config->config_snapshot().input_device; },
      .log = read_whole_log,
      .diag = [diagnostics] { return diagnostics->collect_diag_report(); },
  };
  ReportService service{
      .report_base_url = kBuild.report_base_url,
      .report_access_key = kBuild.report_access_key,
      .transport = system_http_transport,
      .on_progress =
          [app](std::size_t screenshot, std::size_t total, int attempt) {
            (void)app->emit_to(kSettingsWindow, "report-progress", {screenshot, total, attempt});
          },
  };
  return std::make_shared<Reporter>(std::move(sources), std::move(service));
}

}  // namespace orvella
