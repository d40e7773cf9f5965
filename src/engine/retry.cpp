#include "engine/retry.h"

#include <algorithm>
#include <array>

namespace orvella {
namespace {

constexpr Millis kSpacing = 250ms;

Millis back_off(std::uint64_t step) {
  constexpr std::array kSteps{2s, 4s, 8s, 16s, 30s};
  return kSteps[std::min<std::uint64_t>(step, kSteps.size() - 1)];
}

}  // namespace

std::optional<RetrySchedule::Attempt> RetrySchedule::due(Millis now, std::uint64_t events) const {
  if (mark_at_ && now - *mark_at_ < kSpacing) return std::nullopt;
  if (now >= deadline_) return Attempt{false, events};
  // Trying a listed device can itself cause notifications, so early attempts back off too.
  if (early_at_ && now - *early_at_ < back_off(listed_ ? early_count_ : 0)) return std::nullopt;
  if (events == baseline_) return std::nullopt;
  return Attempt{true, events};
}

void RetrySchedule::opened(Attempt attempt, Millis now) {
  if (attempt.early) early_at_ = now;
  mark_at_ = now;
  baseline_ = attempt.events;
}

void RetrySchedule::failed(Attempt attempt, Millis now, bool listed) {
  listed_ = listed;
  baseline_ = attempt.events;
  if (!attempt.early) return count_failure(now);
  early_count_ = listed ? early_count_ + 1 : 0;
  early_at_ = now;
  mark_at_ = now;
}

void RetrySchedule::ran_long() {
  fails_ = 0;
  early_count_ = 0;
}

void RetrySchedule::lost(Millis now, std::uint64_t events, bool listed, bool after_long_run) {
  listed_ = listed;
  baseline_ = events;
  if (!after_long_run) return count_failure(now);
  deadline_ = now;
}

double RetrySchedule::seconds_left(Millis now) const {
  return in_seconds(std::max(deadline_ - now, 0ms));
}

void RetrySchedule::count_failure(Millis now) {
  deadline_ = now + back_off(fails_++);
  mark_at_ = now;
}

}  // namespace orvella
