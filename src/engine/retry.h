// When to try a device again: on a back-off schedule, or sooner once something has happened to
// the devices. `events` is AudioState::event_sum().
#pragma once

#include <cstdint>
#include <optional>

#include "base/clock.h"

namespace orvella {

// A stream that has delivered for this long wipes out the failures before it.
inline constexpr Millis kLongRun = 10s;

inline double in_seconds(Millis time) { return std::chrono::duration<double>(time).count(); }

class RetrySchedule {
 public:
  struct Attempt {
    bool early;
    std::uint64_t events;
  };

  // The first attempt is due at once.
  RetrySchedule(Millis now, std::uint64_t events) : deadline_(now), baseline_(events) {}

  [[nodiscard]] std::optional<Attempt> due(Millis now, std::uint64_t events) const;

  void opened(Attempt attempt, Millis now);
  void failed(Attempt attempt, Millis now, bool listed);
  void ran_long();
  // After a long run the next attempt is due at once; a shorter one counts as a failure.
  void lost(Millis now, std::uint64_t events, bool listed, bool after_long_run);

  [[nodiscard]] std::uint64_t fails() const { return fails_; }
  // A device that stays away is logged five times, and then every twentieth.
  [[nodiscard]] bool worth_logging() const { return fails_ < 6 || fails_ % 20 == 0; }
  [[nodiscard]] double seconds_left(Millis now) const;

 private:
  void count_failure(Millis now);

  Millis deadline_;
  std::uint64_t baseline_;
  std::uint64_t fails_ = 0;
  std::uint64_t early_count_ = 0;
  bool listed_ = false;
  std::optional<Millis> early_at_;
  std::optional<Millis> mark_at_;  // The last attempt or counted loss.
};

}  // namespace orvella
