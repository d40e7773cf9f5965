// Makes the virtual microphone the Windows default input while the program runs, and gives each
// role back to the device that had it.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <variant>

#include "defaultmic/watcher.h"

namespace orvella {

struct DefaultMicServices {
  std::shared_ptr<RoleSystem> system;  // windows_role_system()
  std::shared_ptr<ConfigState> config;
  DefaultMicState::Emitter emit;
  std::function<bool()> engine_running;
  ThreadSpawner spawn = spawn_thread;
  std::function<void(Millis)> sleep = sleep_for;
};

// Any thread may call it. Its threads co-own it, so it must be held by a std::shared_ptr.
class DefaultMic : public std::enable_shared_from_this<DefaultMic> {
 public:
  explicit DefaultMic(DefaultMicServices services);

  // The set-up step, with its log lines: takes the roles and starts the watcher. A take that fails
  // is tried once more after the engine has started.
  void set_up();

  // At the exit, with the reason "종료", and before an installer takes over, with "업데이트". Takes
  // at most 6.5 s.
  void stop_watcher_and_restore_default_mic(std::string_view reason);

  // Undoes that when the installer did not start, unless the exit has begun meanwhile.
  void revive();

  // The settings switch.
  Result<> set_default_mic(bool on);

  // The banner's button. Waits up to 5 s for the watcher.
  Result<> reclaim_default_mic_task();

  [[nodiscard]] const DefaultMicState& state() const { return *state_; }

 private:
  Result<> grab_default_mic_and_remember();
  void after_default_mic_grabbed(const GrabResult& grab);
  Result<> remember_return_targets(const GrabResult& grab, const AppConfig& before);
  Result<> switch_on();
  Result<> switch_off();
  Result<GrabResult> request_reclaim(const AppConfig& config);
  void begin_quitting();
  bool cancel_quitting();
  void start_watcher();
  void stop_watcher();
  void restore_for_exit(std::string_view reason);
  void defaultmic_retry_thread();
  bool send_to_default_mic_watcher(DefaultMicWatcherMsg message) const;

  const DefaultMicServices services_;
  const std::shared_ptr<DefaultMicState> state_;
  Guarded<std::optional<Sender<DefaultMicWatcherMsg>>> watcher_;
  // Held by the retry, the revival and the switch, so that giving the roles back comes after a take
  // that is under way. Taken before quitters_.
  Guarded<std::monostate> switching_;
  // An update and the exit can both be ending the program, and only the update can be called off.
  Guarded<int> quitters_;
};

}  // namespace orvella
