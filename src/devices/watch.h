// When the input flow looks at the devices: after a burst of notifications has settled, at the
// times that its rules ask for, and now and then in case a notification was lost.
#pragma once

#include <variant>

#include "base/channel.h"
#include "devices/batch_counters.h"
#include "devices/follower.h"

namespace orvella {

struct AudioState;

inline constexpr char kDeviceWatchThreadName[] = "velk-devwatch";

struct TimedNotice {
  EndpointNotice notice;
  Millis at;
};
struct EngineStarted {};

using DeviceWatchEvent = std::variant<TimedNotice, EngineStarted>;
using DeviceWatchChannel = Sender<DeviceWatchEvent>;

// The watch thread's state. It neither waits nor reads a clock.
class DeviceWatch {
 public:
  // Begins the processing and runs the first pass.
  DeviceWatch(InputFollower& follower, Millis now);

  [[nodiscard]] Millis next_wake() const;
  void on_event(const DeviceWatchEvent& event, Millis now);
  void on_timeout(Millis now);

 private:
  struct Batch {
    [[nodiscard]] Millis closes_at() const;

    Millis first_event_ms;
    Millis last_event_ms;
    std::uint64_t events = 0;
  };

  void close_batch(Millis now);
  void log_summary(std::size_t endpoints, std::uint64_t events, Millis now);

  InputFollower& follower_;
  DeviceListRetry retry_;
  Millis last_list_read_ms_;
  std::optional<Batch> batch_;
  BatchCounters counts_;  // Since the last summary line, as is the next.
  std::uint64_t summaries_swallowed_ = 0;
  std::optional<Millis> last_summary_ms_;
};

// Runs for as long as `channel` has an owner.
void device_watch_thread(InputFollower& follower, std::shared_ptr<AudioState> audio,
                         std::weak_ptr<DeviceWatchChannel> channel,
                         const Receiver<DeviceWatchEvent>& receiver);

}  // namespace orvella
