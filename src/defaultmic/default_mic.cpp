#include "defaultmic/default_mic.h"

#include "config/log.h"
#include "coreaudio/guard.h"

namespace orvella {
namespace {

constexpr Millis kWatcherStopLimit = 1500ms;
constexpr auto kExitRestoreLimit = 5s;
constexpr Millis kSwitchFinishLimit = 2s;
constexpr Millis kReclaimLimit = 5s;
constexpr Millis kEngineWaitLimit = 30s;
constexpr Millis kEnginePoll = 250ms;
constexpr Millis kRetryDelay = 2s;

Result<> without_record(const Result<AppConfig>& saved) {
  return saved.map([](const AppConfig&) {});
}

}  // namespace

DefaultMic::DefaultMic(DefaultMicServices services)
    : services_(std::move(services)),
      state_(std::make_shared<DefaultMicState>(services_.config, services_.emit)) {}

void DefaultMic::set_up() {
  log_line("setup", "⑤-B 기본 마이크 맞추기 시작");
  const auto taken = grab_default_mic_and_remember();
  state_->record_take(taken);
  log_line("setup", "⑤-B 기본 입력 장치 감시 스레드 시작(K1-6)");
  start_watcher();
  if (!taken) {
    const auto started =
        services_.spawn("", [self = shared_from_this()] { self->defaultmic_retry_thread(); });
    if (!started) panic(started.error());
  }
  log_line("setup", "⑤-B 기본 마이크 맞추기 끝");
}

void DefaultMic::stop_watcher_and_restore_default_mic(std::string_view reason) {
  begin_quitting();
  stop_watcher();
  if (const AppConfig config = services_.config->config_snapshot();
      config.restore_default_mic_on_exit) {
    restore_for_exit(reason);
  } else {
    log_line("A7",
             "기본 입력 장치 되돌리기 안 함({}) — 「앱을 끄면 원래 입력 장치로 되돌리기」 꺼짐 "
             "(「윈도우 기본 입력 장치로 사용」={})",
             reason, config.set_as_default_mic);
  }
  exit_restore_done = true;
}

void DefaultMic::revive() {
  const auto switching = switching_.lock_within(kSwitchFinishLimit);
  if (!cancel_quitting()) return;
  const auto taken = grab_default_mic_and_remember();
  state_->record_take(taken);
  send_to_default_mic_watcher(DefaultMicWatcher::Rearm{});
  if (taken) {
    log_line("A7", "업데이트가 안 돼 앱이 계속 돈다 — 기본 마이크를 다시 잡고 감시를 다시 시작");
  } else {
    log_and_print("A7", "업데이트가 안 돼 앱이 계속 돈다 — 기본 마이크를 다시 잡지 못함: {}",
                  taken.error());
  }
}

Result<> DefaultMic::set_default_mic(bool on) {
  const auto switching = switching_.lock_within(kSwitchFinishLimit);
  return on ? switch_on() : switch_off();
}

Result<> DefaultMic::reclaim_default_mic_task() {
  const AppConfig config = services_.config->config_snapshot();
  if (!config.set_as_default_mic) {
    log_line("K1-6", "[다시 설정] — 「윈도우 기본 입력 장치로 사용」이 꺼져 있어 하지 않음");
    return fail("「윈도우 기본 입력 장치로 사용」이 꺼져 있습니다. 설정에서 켜 주세요.");
  }
  const auto grab = request_reclaim(config);
  if (!grab) {
    log_and_print("K1-6", "[다시 설정] 못 함: {}", grab.error());
    return fail(grab.error());
  }
  state_->record_take({});
  return remember_return_targets(*grab, config);
}

Result<> DefaultMic::grab_default_mic_and_remember() {
  const AppConfig config = services_.config->config_snapshot();
  if (!config.set_as_default_mic) return {};
  const auto grab = enumerate_and_grab_default_mic(*services_.system, config);
  if (!grab) {
    log_and_print("X7", "기본 마이크를 우리 것으로 잡지 못했습니다: {}", grab.error());
    return fail(grab.error());
  }
  if (!grab->refused.empty()) {
    log_and_print("X7", "기본 마이크 — 윈도우가 일부 역할을 거부했습니다({})",
                  role_display_names(grab->refused));
  }
  if (const auto saved = remember_return_targets(*grab, config); !saved) {
    log_and_print("X7", "되돌릴 마이크를 저장하지 못했습니다: {}", saved.error());
  }
  after_default_mic_grabbed(*grab);
  return {};
}

void DefaultMic::after_default_mic_grabbed(const GrabResult& grab) {
  if (send_to_default_mic_watcher(DefaultMicWatcher::Grabbed{grab})) return;
  if (grab.refused.empty()) state_->emit_default_mic_cleared(kGrabbedReason);
}

Result<> DefaultMic::remember_return_targets(const GrabResult& grab, const AppConfig& before) {
  if (!has_new_return_targets(grab, before.prev_default_mic_roles)) return {};
  log_line("X7", "«원래»(끌 때 되돌릴 장치) 저장 — {}", grab.return_targets_text);
  return without_record(services_.config->update(
      [&](AppConfig& config) { remember_prev_default_mic(config, grab.return_targets); }));
}

Result<> DefaultMic::switch_on() {
  // The pages still work while an installer is being started, and no restore follows that.
  if (default_mic_quitting) return fail(kQuittingRefusal);
  const auto grab = guard_audio_call("기본 마이크 설정", [&] {
    return enumerate_and_grab_default_mic(*services_.system, services_.config->config_snapshot());
  });
  if (!grab) return fail(grab.error());
  state_->record_take({});
  after_default_mic_grabbed(*grab);
  return without_record(services_.config->update([&](AppConfig& config) {
    config.set_as_default_mic = true;
    if (has_new_return_targets(*grab, config.prev_default_mic_roles)) {
      remember_prev_default_mic(config, grab->return_targets);
    }
  }));
}

Result<> DefaultMic::switch_off() {
  const auto restored = guard_audio_call("기본 마이크 되돌리기", [&] {
    return restore_previous_default_mic(*services_.system, services_.config->config_snapshot());
  });
  if (!restored) return fail(restored.error());
  if (!restored->empty()) {
    log_line("A7", "「윈도우 기본 마이크로 쓰기」 끔 — 되돌림({})", restored->describe());
  }
  const auto saved = services_.config->update([](AppConfig& config) {
    config.set_as_default_mic = false;
    remember_prev_default_mic(config, {});
  });
  if (saved) state_->emit_default_mic_cleared("「윈도우 기본 입력 장치로 사용」 끔");
  return without_record(saved);
}

Result<GrabResult> DefaultMic::request_reclaim(const AppConfig& config) {
  if (default_mic_quitting) return fail(kQuittingRefusal);
  auto [reply, answer] = make_channel<Result<GrabResult>>();
  if (send_to_default_mic_watcher(DefaultMicWatcher::Reclaim{std::move(reply), config.input_device,
                                                             config.prev_default_mic_roles,
                                                             monotonic_now() + kReclaimLimit})) {
    auto outcome = answer.receive_within(kReclaimLimit);
    if (!outcome) return fail("윈도우가 응답하지 않습니다. 잠시 뒤 다시 시도해 주세요.");
    return std::move(*outcome);
  }
  auto grab = enumerate_and_grab_default_mic(*services_.system, config);
  if (grab && grab->refused.empty()) state_->emit_default_mic_cleared(kReclaimedReason);
  return grab;
}

void DefaultMic::begin_quitting() {
  const auto quitters = quitters_.lock();
  ++*quitters;
  default_mic_quitting = true;
}

bool DefaultMic::cancel_quitting() {
  const auto quitters = quitters_.lock();
  if (--*quitters > 0) return false;
  default_mic_quitting = false;
  exit_restore_done = false;
  return true;
}

void DefaultMic::start_watcher() {
  auto [sender, queue] = make_channel<DefaultMicWatcherMsg>();
  watcher_.store(sender);
  const auto started = services_.spawn(
      kDefaultMicThread, [system = services_.system, state = state_, notices = std::move(sender),
                          queue = std::move(queue)]() mutable {
        default_mic_watcher_main(*system, *state, std::move(notices), queue);
      });
  if (!started) {
    log_and_print(
        "K1-6",
        "기본 입력 장치 감시 스레드를 못 띄움: {} — 기본 입력 장치가 바뀌어도 알리지 못한다",
        started.error());
  }
}

void DefaultMic::stop_watcher() {
  auto [ack, stopped] = make_channel<std::monostate>();
  if (!send_to_default_mic_watcher(DefaultMicWatcher::Stop{std::move(ack)})) return;
  if (!stopped.receive_within(kWatcherStopLimit)) {
    log_and_print("K1-6", "기본 입력 장치 감시 스레드가 {}ms 안에 멈추지 않음 — 그대로 끈다",
                  kWatcherStopLimit.count());
  }
}

void DefaultMic::restore_for_exit(std::string_view reason) {
  const auto outcome = restore_with_deadline(
      services_.spawn, kExitRestoreLimit, "종료 시 기본 마이크 되돌리기",
      [self = shared_from_this()] {
        (void)self->switching_.lock_within(kSwitchFinishLimit);
        return restore_previous_default_mic(*self->services_.system,
                                            self->services_.config->config_snapshot());
      });
  if (!outcome) {
    log_and_print(
        "A7",
        "기본 마이크 되돌리기가 {}초 안에 끝나지 않아 그만둡니다({} · 윈도우 오디오 응답 없음)",
        kExitRestoreLimit.count(), reason);
  } else if (const auto& restored = *outcome; !restored) {
    log_and_print("A7", "기본 마이크 되돌리기 실패({}): {}", reason, restored.error());
  } else if (restored->empty()) {
    log_line("A7",
             "기본 마이크 — 되돌릴 역할 없음({} · 지금 기본이 우리 것이 아니거나 되돌릴 실제 "
             "장치가 없음)",
             reason);
  } else {
    log_line("A7", "기본 마이크를 원래대로 되돌렸습니다({} · {})", restored->describe(), reason);
  }
}

void DefaultMic::defaultmic_retry_thread() {
  for (Millis waited{}; waited < kEngineWaitLimit && !services_.engine_running();
       waited += kEnginePoll) {
    services_.sleep(kEnginePoll);
  }
  services_.sleep(kRetryDelay);

  const auto switching = switching_.lock();
  if (default_mic_quitting) return;
  if (!services_.config->config_snapshot().set_as_default_mic) return state_->record_take({});
  const auto taken = grab_default_mic_and_remember();
  if (taken) log_line("X7", "재시도에서 기본 마이크를 우리 것으로 잡았습니다");
  state_->record_take(taken);
}

bool DefaultMic::send_to_default_mic_watcher(DefaultMicWatcherMsg message) const {
  const auto sender = watcher_.load();
  return sender && sender->send(std::move(message));
}

}  // namespace orvella
