#include "engine/level_meter.h"

#include "base/panic.h"
#include "config/log.h"
#include "engine/retry.h"
#include "engine/stream.h"

namespace orvella {
namespace {

constexpr std::string_view kTag = "monitor";

struct LeaveSeat {
  void operator()(AudioState* state) const { --state->meter_seats; }
};
using MeterSeat = std::unique_ptr<AudioState, LeaveSeat>;

// When the stream's thread last had a buffer.
using CallbackClock = Guarded<std::optional<Millis>>;

StreamUser level_reader(const Engine& engine, const std::shared_ptr<CallbackClock>& clock) {
  const DataCallback on_meter_data = [engine, clock](std::span<const float> buffer) {
    clock->store(engine.system->now());
    engine.state->meter_peak_update(peak_level(buffer));
  };
  return {
      .make_data_callback = [on_meter_data](const StreamFormat&) { return on_meter_data; },
      .log_error =
          [](const std::string& text) { log_and_print(kTag, "모니터 스트림 오류: {}", text); },
  };
}

class MeterConnection {
 public:
  MeterConnection(const Engine& engine, const std::string& device, std::uint64_t generation)
      : engine_(engine), state_(*engine.state), device_(device), generation_(generation) {}

  void run() {
    while (is_current()) {
      const bool wanted = state_.meter_wanted;
      if (!wanted) {
        hide();
      } else if (open_) {
        watch_stream();
      } else if (const auto attempt = retry_.due(now(), state_.event_sum())) {
        try_open(*attempt);
      }
      was_wanted_ = wanted;
      engine_.system->sleep(100ms);
    }
  }

 private:
  struct Open {
    MeterSeat seat;  // Left only after the stream is closed.
    OpenStream stream;
    std::shared_ptr<CallbackClock> clock;
    Millis started_at;
    std::optional<Millis> confirmed_at;  // When its first buffer was seen.
    bool stable = false;
  };

  Millis now() const { return engine_.system->now(); }
  bool is_current() const { return state_.monitor_generation == generation_ && !state_.running; }

  void hide() {
    if (open_) {
      close();
      log_line(kTag, "창이 안 보여 막대용 연결을 닫음(장치={} · 보이면 다시 연다)", device_);
    } else if (was_wanted_) {
      log_line(kTag, "창이 안 보여 막대용 연결을 열지 않음(장치={} · 보이면 연다)", device_);
    }
    retry_ = RetrySchedule(now(), state_.event_sum());
    seat_wait_since_.reset();
  }

  // Closing can take long, and a last buffer can raise the level again meanwhile.
  void close() {
    state_.meter_reset_if_idle(generation_);
    open_.reset();
    state_.meter_reset_if_idle(generation_);
  }

  void watch_stream() {
    const auto last_callback = open_->clock->load();
    if (last_callback && !open_->confirmed_at) {
      open_->confirmed_at = now();
      last_logged_kind_.reset();
      if (retry_.fails() > 0) {
        log_line(kTag, "막대용 연결 다시 엶(장치={} · 실패 {}번 뒤)", device_, retry_.fails());
      }
    }
    if (open_->confirmed_at && now() - *open_->confirmed_at >= kLongRun) {
      open_->stable = true;
      retry_.ran_long();
    }
    const Millis heard = std::max(last_callback.value_or(0ms), open_->started_at);
    if (const auto error = open_->stream.last_error_reason()) {
      lose_stream(*error);
    } else if (now() - heard > kSilenceLimit) {
      lose_stream(
          {DropKind::NoSound, fmt::format("콜백이 {:.1f}초 안 옴", in_seconds(kSilenceLimit))});
    }
  }

  void lose_stream(const Drop& drop) {
    const bool stable = open_->stable;
    close();
    retry_.lost(now(), state_.event_sum(), true, stable);
    const std::string plan = stable ? "곧바로 다시 연다"
                                    : fmt::format("다시 열기 {:.0f}초 뒤(장치 알림이 오면 바로)",
                                                  retry_.seconds_left(now()));
    log_line(kTag, "막대용 연결 끊김(장치={} · {}) — 막대 0 · {}", device_, drop.describe(), plan);
  }

  MeterSeat take_seat() {
    const std::lock_guard held(state_.gen_lock);
    if (!is_current() || state_.seats_held != 0 || state_.meter_seats != 0) return nullptr;
    state_.meter_device.store(device_);
    ++state_.meter_seats;
    return MeterSeat(&state_);
  }

  void wait_for_seat() {
    if (!seat_wait_since_) {
      state_.meter_reset_if_idle(generation_);
      seat_wait_since_ = now();
    }
    const Millis waited = now() - *seat_wait_since_;
    if (waited < 2s || (last_wait_log_ && now() - *last_wait_log_ < 60s)) return;
    log_line(kTag,
             "앞 연결 닫기 기다림({:.0f}초째 · 일꾼 {}개 · 막대용 {}개) — 겹쳐 열지 않고 "
             "기다림(장치={})",
             in_seconds(waited), state_.seats_held.load(), state_.meter_seats.load(), device_);
    last_wait_log_ = now();
  }

  void try_open(RetrySchedule::Attempt attempt) {
    MeterSeat seat = take_seat();
    if (!seat) {
      if (is_current()) wait_for_seat();
      return;
    }
    seat_wait_since_.reset();
    last_wait_log_.reset();

    const auto clock = std::make_shared<CallbackClock>();
    const Listing listing = list_capture_devices(engine_, device_);
    auto opened = open_stream(*engine_.system, device_, listing, level_reader(engine_, clock));
    if (opened) {
      open_ = Open{std::move(seat), std::move(*opened), clock, now()};
      retry_.opened(attempt, now());
      return;
    }
    seat.reset();
    retry_.failed(attempt, now(), listing.may_have_device());
    const Drop& drop = opened.error();
    const bool is_new = std::exchange(last_logged_kind_, drop.kind) != drop.kind;
    if (is_new || (!attempt.early && retry_.worth_logging())) {
      log_line(kTag,
               "막대용 연결 열기 실패(장치={} · {}) — 다음 시도 {:.0f}초 뒤(장치 알림이 오면 바로)",
               device_, drop.describe(), retry_.seconds_left(now()));
    }
  }

  const Engine& engine_;
  AudioState& state_;
  const std::string& device_;
  const std::uint64_t generation_;

  RetrySchedule retry_{now(), state_.event_sum()};
  std::optional<Open> open_;
  bool was_wanted_ = true;
  std::optional<DropKind> last_logged_kind_;
  std::optional<Millis> seat_wait_since_;
  std::optional<Millis> last_wait_log_;
};

}  // namespace

void level_meter_supervisor(const Engine& engine, const std::string& device,
                            std::uint64_t generation) {
  const auto ran = catch_panic([&] { MeterConnection(engine, device, generation).run(); });
  if (ran) return;
  engine.state->meter_reset_if_idle(generation);
  log_and_print(kTag, "막대용 연결 스레드 패닉: {} — 막대를 0 으로", ran.error());
}

}  // namespace orvella
