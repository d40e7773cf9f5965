#include "defaultmic/watcher.h"

#include <algorithm>

#include "config/log.h"
#include "coreaudio/guard.h"

namespace orvella {
namespace {

constexpr Millis kTick = 250ms;
// Windows reports one change as a burst, role by role.
constexpr Millis kSettleTime = 400ms;
constexpr Millis kEchoTime = 1000ms;
constexpr Millis kReadErrorLogInterval = 30s;

bool can_move_a_role(const EndpointNotice& notice) {
  constexpr std::uint32_t kStateActive = 1;
  using Kind = EndpointNotice::Kind;
  return notice.kind == Kind::Added ||
         (notice.kind == Kind::StateChanged && notice.state == kStateActive) ||
         (notice.kind == Kind::DefaultChanged && notice.capture);
}

}  // namespace

DefaultMicWatcher::DefaultMicWatcher(RoleSystem& system, DefaultMicState& state, Clock now)
    : system_(system), state_(state), now_(std::move(now)) {
  if (const auto read = read_starting_point(); !read) {
    log_and_print("K1-6", "기본 입력 장치 첫 읽기 실패: {} — 틱마다 다시", read.error());
  }
  next_tick_ms_ = now_() + kTick;
}

Millis DefaultMicWatcher::next_wait() const {
  if (stopped_) return kTick;
  // A pending change cannot be settled before the first reading, so it must not shorten this wait.
  if (!first_read_done_) return std::clamp(next_tick_ms_ - now_(), 1ms, kTick);
  if (!pending_change_ms_) return kTick;
  return std::clamp(*pending_change_ms_ + kSettleTime - now_(), 1ms, kTick);
}

void DefaultMicWatcher::handle(const Message& message) {
  std::visit([this](const auto& kind) { on(kind); }, message);
}

void DefaultMicWatcher::tick() {
  if (stopped_) return;
  if (first_read_done_) {
    if (pending_change_ms_ && now_() - *pending_change_ms_ >= kSettleTime) settle();
  } else if (now_() >= next_tick_ms_) {
    if (read_starting_point()) log_line("K1-6", "기본 입력 장치 첫 읽기 — 이제 됨");
    next_tick_ms_ = now_() + kTick;
  }
}

void DefaultMicWatcher::on(const Event& event) {
  if (!stopped_) pending_change_ms_ = event.at_ms;
}

void DefaultMicWatcher::on(const Grabbed& grabbed) {
  const GrabResult& grab = grabbed.grab;
  if (tracker_.apply_watcher_change(grab.our_id, grab.changed, grab.refused).empty()) {
    state_.emit_default_mic_cleared(kGrabbedReason);
  }
}

void DefaultMicWatcher::on(const Reclaim& request) {
  const auto outcome = reclaim(request);
  if (!request.reply.send(outcome)) {
    log_line("K1-6", "[다시 설정] 결과를 받을 쪽이 없음(화면 쪽은 이미 실패로 끝냄): {}",
             outcome ? "됨" : outcome.error());
  }
}

void DefaultMicWatcher::on(const Stop& stop) {
  stopped_ = true;
  pending_change_ms_.reset();
  stop.ack.send({});
}

void DefaultMicWatcher::on(const Rearm&) {
  (void)read_starting_point();
  stopped_ = false;
  pending_change_ms_.reset();
  log_line("K1-6", "기본 입력 장치 감시를 다시 시작(업데이트가 안 됨)");
}

Result<> DefaultMicWatcher::read_starting_point() {
  const auto list = system_.list_capture_endpoints();
  if (!list) return fail(list.error());
  tracker_.apply_endpoint_snapshot(*list);
  first_read_done_ = true;
  return {};
}

void DefaultMicWatcher::settle() {
  const auto list = system_.list_capture_endpoints();
  if (!list) {
    const Millis now = now_();
    pending_change_ms_ = now;
    if (!last_read_error_log_ms_ || now - *last_read_error_log_ms_ >= kReadErrorLogInterval) {
      log_and_print("K1-6", "기본 입력 장치 상태를 못 읽음: {} — 잠시 뒤 다시", list.error());
      last_read_error_log_ms_ = now;
    }
    return;
  }
  pending_change_ms_.reset();
  last_read_error_log_ms_.reset();

  const RoleVerdict verdict = tracker_.settle(*list, state_.default_mic_feature_active());
  for (const auto& line : verdict.log_lines) log_line("K1-6", line);
  if (verdict.announce) raise_banner(*verdict.announce);
  if (verdict.take_banner_back)
    state_.emit_default_mic_cleared("띠를 띄운 역할이 다시 모두 ORVELLA");
}

Result<GrabResult> DefaultMicWatcher::reclaim(const Reclaim& request) {
  if (const auto refusal = reclaim_request_refusal(request)) return fail(*refusal);
  const auto list = system_.list_capture_endpoints();
  if (!list) return fail(list.error());
  // The reading may have taken long.
  if (const auto refusal = reclaim_request_refusal(request)) return fail(*refusal);

  auto grab = guard_audio_call("[다시 설정]", [&] {
    return grab_default_mic(system_, *list, request.input_device, request.remembered);
  });
  if (!grab) return grab;

  const Roles left = tracker_.apply_watcher_change(grab->our_id, grab->changed, grab->refused);
  log_line("K1-6", "[다시 설정] — 윈도우 기본 입력 장치를 ORVELLA 로({}){}",
           grab->changed.empty() ? "이미 우리 것" : role_display_names(grab->changed),
           grab->refused.empty()
               ? ""
               : fmt::format(" · 윈도우가 거부한 역할: {}", role_display_names(grab->refused)));
  if (left.empty()) {
    state_.emit_default_mic_cleared(kReclaimedReason);
  } else {
    log_line("K1-6", "[다시 설정] — 아직 남의 것인 띠 역할({}) — 띠를 다시 띄움",
             role_display_names(left));
    const auto holder = pick_role_slot(list->defaults, left.front());
    raise_banner(holder ? listed_name(list->endpoints, *holder) : "");
  }
  return grab;
}

std::optional<std::string> DefaultMicWatcher::reclaim_request_refusal(
    const Reclaim& request) const {
  if (stopped_ || default_mic_quitting) return kQuittingRefusal;
  if (!state_.config().config_snapshot().set_as_default_mic) {
    return "「윈도우 기본 입력 장치로 사용」이 꺼져 있어 하지 않았습니다(요청 뒤 꺼짐).";
  }
  if (now_() >= request.deadline) return "요청이 늦어 하지 않았습니다(화면 쪽은 이미 실패로 끝냄).";
  return std::nullopt;
}

void DefaultMicWatcher::raise_banner(std::string device) {
  if (!state_.emit_default_mic_changed(std::move(device))) {
    log_line("K1-6", "띠는 안 띄움 — 그새 설정이 꺼졌거나 앱을 끄는 중");
  }
}

void default_mic_watcher_main(RoleSystem& system, DefaultMicState& state,
                              Sender<DefaultMicWatcherMsg> notices,
                              const Receiver<DefaultMicWatcherMsg>& queue) {
  const auto watch = system.watch([notices = std::move(notices)](const EndpointNotice& notice) {
    if (can_move_a_role(notice)) notices.send(DefaultMicWatcher::Event{monotonic_now()});
  });
  if (watch) {
    log_line("K1-6", "기본 입력 장치 감시 시작(스레드 {} · COM 초기화={} · 알리기만 · 메아리 {}ms)",
             kDefaultMicThread, watch->com_initialised, kEchoTime.count());
  } else {
    log_and_print("K1-6",
                  "기본 입력 장치 알림 등록 실패: {} — 기본 입력 장치가 바뀌어도 알리지 못한다",
                  watch.error());
  }

  DefaultMicWatcher watcher(system, state, monotonic_now);
  while (true) {
    const auto message = queue.receive_within(watcher.next_wait());
    if (message) {
      watcher.handle(*message);
    } else if (message.error() == ReceiveError::Disconnected) {
      return;
    }
    watcher.tick();
  }
}

}  // namespace orvella
