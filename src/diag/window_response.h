// How quickly the main window's thread answers, over the life of the program. Every time is on
// the recorder's clock, which stands still while the computer sleeps.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"

namespace orvella {

inline constexpr Millis kPingPeriod = 250ms;
inline constexpr Millis kStall = 1s;
// Longer than this is sleep or a debugger rather than the window's fault.
inline constexpr Millis kLongestCounted = 10min;

struct ResponseCounts {
  Millis max_ms{};
  std::uint64_t over_100 = 0;
  std::uint64_t over_500 = 0;
  std::uint64_t over_3000 = 0;
};

struct StallRecord {
  std::string clock;  // The local time of day.
  Millis ms{};
  bool hung = false;  // Windows showed the window as not responding.
};

struct IntervalPattern {
  Millis gap_ms{};
  std::uint32_t count = 0;
  std::uint32_t pairs = 0;

  bool operator==(const IntervalPattern&) const = default;
};

struct WindowResponseTotals {
  bool running = false;
  std::optional<Millis> in_flight_ms;
  std::optional<std::string> note;  // Why nothing is being recorded.
  std::uint64_t samples = 0;
  ResponseCounts overall;
  std::uint64_t hung = 0;
  std::uint64_t excluded = 0;
};

struct WindowResponseSummary : WindowResponseTotals {
  ResponseCounts recent;                   // Of the last 30 minutes.
  std::vector<StallRecord> recent_stalls;  // Newest first.
  std::optional<IntervalPattern> pattern;  // The commonest gap between slow answers.
};

class WindowResponseStats : public WindowResponseTotals {
 public:
  void add_answer(Millis end, const StallRecord& answer);
  [[nodiscard]] WindowResponseSummary summarize_window_response(Millis now) const;

 private:
  struct MinuteBucket {
    std::int64_t minute = 0;
    ResponseCounts counts;
  };

  [[nodiscard]] std::optional<IntervalPattern> commonest_gap(Millis now) const;

  std::array<MinuteBucket, 30> minutes_;
  std::deque<Millis> spikes_;
  std::deque<StallRecord> stalls_;
};

}  // namespace orvella
