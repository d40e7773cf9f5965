/*
 * Keeps lifetime totals next to a ring of thirty one-minute buckets and short lists of slow
 * answers and stalls. add_answer feeds them all, and a summary adds up the buckets still young
 * enough, so memory stays bounded however long the program runs.
 */
#include "diag/window_response.h"

#include <algorithm>
#include <map>

namespace orvella {
namespace {

constexpr Millis kSpike = 100ms;

void add(ResponseCounts& sum, const ResponseCounts& more) {
  sum.max_ms = std::max(sum.max_ms, more.max_ms);
  sum.over_100 += more.over_100;
  sum.over_500 += more.over_500;
  sum.over_3000 += more.over_3000;
}

template <class T>
void push_within(std::deque<T>& ring, T value, std::size_t limit) {
  ring.push_back(std::move(value));
  if (ring.size() > limit) ring.pop_front();
}

}  // namespace

void WindowResponseStats::add_answer(Millis end, const StallRecord& answer) {
  in_flight_ms.reset();
  if (answer.ms > kLongestCounted) {
    ++excluded;
    return;
  }
  // Each comparison adds 0 or 1, so an answer of 600 ms counts in both over_100 and over_500.
  const ResponseCounts one{answer.ms, answer.ms > kSpike, answer.ms > 500ms, answer.ms > 3s};
  ++samples;
  hung += answer.hung;
  add(overall, one);

  const std::int64_t minute = end / 1min;
  MinuteBucket& bucket = minutes_[minute % minutes_.size()];
  // Minute 31 shares slot 1 with minute 1, whose old counts must go first.
  if (bucket.minute != minute) bucket = {minute};
  add(bucket.counts, one);

  if (answer.ms > kSpike) push_within(spikes_, end, 2048);
  if (answer.ms >= kStall) push_within(stalls_, answer, 10);
}

WindowResponseSummary WindowResponseStats::summarize_window_response(Millis now) const {
  WindowResponseSummary summary{*this};
  for (const MinuteBucket& bucket : minutes_) {
    const std::int64_t age = now / 1min - bucket.minute;
    // Slots are cleared only on reuse, so stale ones have to be skipped here.
    if (age >= 0 && age < std::ssize(minutes_)) add(summary.recent, bucket.counts);
  }
  summary.recent_stalls.assign(stalls_.rbegin(),
                               stalls_.rbegin() + std::min<std::ptrdiff_t>(5, std::ssize(stalls_)));
  summary.pattern = commonest_gap(now);
  return summary;
}

std::optional<IntervalPattern> WindowResponseStats::commonest_gap(Millis now) const {
  std::map<Millis, std::uint32_t> tallies;
  std::uint32_t pairs = 0;
  for (std::size_t i = 1; i < spikes_.size(); ++i) {
    const Millis gap = spikes_[i] - spikes_[i - 1];
    if (spikes_[i - 1] < now - 30min || gap <= 0ms) continue;
    // Rounds to the nearest ping period, at least one: 1130 ms becomes 1250 ms.
    ++tallies[std::max(kPingPeriod, (gap + kPingPeriod / 2) / kPingPeriod * kPingPeriod)];
    ++pairs;
  }
  if (pairs < 4) return std::nullopt;
  // On a tie the shortest gap wins, as the map is sorted by gap.
  const auto commonest =
      std::ranges::max_element(tallies, {}, [](const auto& tally) { return tally.second; });
  return IntervalPattern{commonest->first, commonest->second, pairs};
}

}  // namespace orvella
