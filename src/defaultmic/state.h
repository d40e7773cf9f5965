// What the threads of the default-input manager share, and the banner that the pages show when
// someone else has taken a role.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/guarded.h"
#include "base/json_fwd.h"
#include "config/config_state.h"

namespace orvella {

// Process-wide, because the failure path must do without the program's state.
// The roles are being given back for good, so nothing may take them or announce a change.
inline std::atomic<bool> default_mic_quitting = false;
// An orderly end has decided about the restore.
inline std::atomic<bool> exit_restore_done = false;

inline constexpr char kDefaultMicEvent[] = "default-mic";
inline constexpr char kQuittingRefusal[] = "앱을 종료하는 중입니다.";

class DefaultMicState {
 public:
  // Sends an event to every page. It is called under a lock, so it must never wait.
  using Emitter = std::function<Result<>(std::string_view event, const Json& payload)>;

  DefaultMicState(std::shared_ptr<ConfigState> config, Emitter emit)
      : config_(std::move(config)), emit_(std::move(emit)) {}

  [[nodiscard]] ConfigState& config() const { return *config_; }

  // Why the roles could not be taken.
  [[nodiscard]] std::optional<std::string> take_error() const { return take_error_.load(); }
  void record_take(const Result<>& outcome);

  // Whether a change by someone else is announced.
  [[nodiscard]] bool default_mic_feature_active() const;

  // False, and no banner, while the feature is not active.
  bool emit_default_mic_changed(std::string device);
  // Does nothing unless a banner is up.
  void emit_default_mic_cleared(std::string_view reason);

  // The phase and the banner, for a page that may have missed the event.
  [[nodiscard]] Json default_mic_status() const;

 private:
  void emit_default_mic(std::string_view kind, std::string_view device) const;

  std::shared_ptr<ConfigState> config_;
  Emitter emit_;
  Guarded<std::optional<std::string>> take_error_;
  // The device that the banner names. Held while an event is sent, so that two cannot change
  // places on their way to the pages; taken before take_error_ and the settings.
  Guarded<std::optional<std::string>> banner_device_;
};

}  // namespace orvella
