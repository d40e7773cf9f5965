// The thread that notices when someone else takes a default role. It only tells the pages: it takes
// a role back when they ask, and never by itself.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/channel.h"
#include "defaultmic/role_tracker.h"
#include "defaultmic/state.h"
#include "defaultmic/switching.h"

namespace orvella {

inline constexpr char kDefaultMicThread[] = "velk-defaultmic";
inline constexpr char kGrabbedReason[] = "기본 입력 장치를 ORVELLA 로 잡음";
inline constexpr char kReclaimedReason[] = "[다시 설정] 됨";

class DefaultMicWatcher {
 public:
  // Windows has reported a change.
  struct Event {
    Millis at_ms;
  };
  // Another thread has taken the roles.
  struct Grabbed {
    GrabResult grab;
  };
  struct Reclaim {
    Sender<Result<GrabResult>> reply;
    std::string input_device;
    RoleIds remembered;
    Millis deadline;  // When the page is told that it failed.
  };
  struct Stop {
    Sender<std::monostate> ack;
  };
  struct Rearm {};

  using Message = std::variant<Event, Grabbed, Reclaim, Stop, Rearm>;
  // Not a `now` argument: a reading of Windows can take long enough to matter.
  using Clock = std::function<Millis()>;

  // Makes the first reading.
  DefaultMicWatcher(RoleSystem& system, DefaultMicState& state, Clock now);

  // How long to wait for a message before calling tick.
  [[nodiscard]] Millis next_wait() const;
  void handle(const Message& message);
  // Does what has come due. Call it after every wait.
  void tick();

 private:
  void on(const Event& event);
  void on(const Grabbed& grabbed);
  void on(const Reclaim& request);
  void on(const Stop& stop);
  void on(const Rearm&);

  Result<> read_starting_point();
  void settle();
  Result<GrabResult> reclaim(const Reclaim& request);
  [[nodiscard]] std::optional<std::string> reclaim_request_refusal(const Reclaim& request) const;
  void raise_banner(std::string device);

  RoleSystem& system_;
  DefaultMicState& state_;
  Clock now_;
  RoleTracker tracker_;
  std::optional<Millis> pending_change_ms_;
  std::optional<Millis> last_read_error_log_ms_;  // Only while readings keep failing.
  Millis next_tick_ms_{};
  bool first_read_done_ = false;
  bool stopped_ = false;
};

using DefaultMicWatcherMsg = DefaultMicWatcher::Message;

// The thread's body. `notices` is for Windows' notifications; it ends when every sender is gone.
void default_mic_watcher_main(RoleSystem& system, DefaultMicState& state,
                              Sender<DefaultMicWatcherMsg> notices,
                              const Receiver<DefaultMicWatcherMsg>& queue);

}  // namespace orvella
