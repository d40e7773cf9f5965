#include "engine/seat.h"

#include <algorithm>

#include "config/log.h"
#include "engine/retry.h"
#include "engine/worker_event.h"

namespace orvella {
namespace {

constexpr Millis kAnnounceAfter = 2s;

// Two streams on one device are the greater evil, and worth the longer wait.
Millis wait_limit(bool same_device) { return same_device ? 60s : 10s; }

}  // namespace

Seat::~Seat() {
  if (!held_) return;
  std::erase_if(*engine_.state->worker_seats.lock(),
                [this](const WorkerSeat& seat) { return seat.generation == generation_; });
  --engine_.state->seats_held;
}

bool Seat::wait_for_workers() {
  AudioState& state = *engine_.state;
  const Millis limit =
      wait_limit(std::ranges::count(state.worker_seats.load(), device_, &WorkerSeat::device) != 0);
  const auto waited = wait_until_free(state.seats_held, limit, [&](std::uint64_t holders) {
    log_and_print(kEngineTag,
                  "앞 연결 닫기 기다림(자리 쥔 일꾼 {}개 · 막힌 세대 {} · {:.0f}초째) — 세대 {} 은 "
                  "겹쳐 열지 않고 끝날 때까지 기다림(상한 {:.0f}초)",
                  holders, state.seat_generation.load(), in_seconds(kAnnounceAfter), generation_,
                  in_seconds(limit));
  });
  const std::uint64_t blocking = state.seat_generation;
  if (!waited || !sit_down()) return false;

  overlap_ = waited->holders != 0;
  if (overlap_) {
    log_and_print(
        kEngineTag,
        "옛 일꾼이 {:.0f}초 안에 자리를 놓지 않음(자리 쥔 일꾼 {}개 · 막힌 세대 {}) — 세대 "
        "{} 을 그대로 시작(지금 일꾼 {}개 · 옛 일꾼은 다음 세대 확인에서 끝난다)",
        in_seconds(limit), waited->holders, blocking, generation_, state.seats_held.load());
  } else if (waited->time >= kAnnounceAfter) {
    log_line(kEngineTag, "앞 연결 닫힘({:.1f}초 기다림) — 세대 {} 시작(겹쳐 열지 않았다)",
             in_seconds(waited->time), generation_);
  }
  return true;
}

bool Seat::wait_for_meters() {
  AudioState& state = *engine_.state;
  const Millis limit = wait_limit(state.meter_device.load() == device_);
  const auto waited = wait_until_free(state.meter_seats, limit, [&](std::uint64_t holders) {
    log_and_print(kEngineTag,
                  "막대용 연결 닫기 기다림({}개 · {:.0f}초째) — 세대 {} 은 겹쳐 열지 않고 "
                  "기다림(상한 {:.0f}초)",
                  holders, in_seconds(kAnnounceAfter), generation_, in_seconds(limit));
  });
  if (waited && waited->holders != 0) {
    log_and_print(kEngineTag,
                  "막대용 연결 {}개가 {:.0f}초 안에 안 닫힘 — 세대 {} 을 그대로 연다(겹침 예외)",
                  waited->holders, in_seconds(limit), generation_);
  }
  return waited.has_value();
}

bool Seat::sit_down() {
  AudioState& state = *engine_.state;
  // Under the lock, a successor either finds this seat taken or has kept it from being taken.
  const std::lock_guard held(state.gen_lock);
  if (!state.is_current(generation_)) return false;
  state.worker_seats.lock()->push_back({generation_, device_});
  ++state.seats_held;
  state.seat_generation = generation_;
  return held_ = true;
}

std::optional<Seat::Waited> Seat::wait_until_free(
    const std::atomic<std::uint64_t>& seats, Millis limit,
    const std::function<void(std::uint64_t)>& announce) const {
  const Millis since = engine_.system->now();
  bool announced = false;
  while (engine_.state->is_current(generation_)) {
    const Waited waited{seats, engine_.system->now() - since};
    if (waited.holders == 0 || waited.time >= limit) return waited;
    if (waited.time >= kAnnounceAfter && !std::exchange(announced, true)) {
      announce(waited.holders);
      engine_.state->set_status_if_generation(generation_, kStatusSwitching);
    }
    engine_.system->sleep(10ms);
  }
  return std::nullopt;
}

}  // namespace orvella
