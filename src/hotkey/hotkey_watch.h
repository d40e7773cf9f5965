// The global mute hotkey. Nothing that the user types is kept or logged.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/channel.h"
#include "base/guarded.h"
#include "base/thread.h"
#include "hotkey/sink.h"

namespace orvella {

// At most five lines a second, so that a stuck or scripted key cannot flood the log.
class ToggleLogLimiter {
 public:
  std::optional<std::string> pass(std::string line, Millis now);

 private:
  std::optional<Millis> window_start_;
  int lines_in_window_ = 0;
  std::uint64_t skipped_ = 0;
};

class HotkeyWatch : public std::enable_shared_from_this<HotkeyWatch> {
 public:
  // `toggle_mute` runs on the hotkey's thread and gives the new state; it must not wait.
  HotkeyWatch(RawInput raw_input, std::function<bool()> toggle_mute,
              ThreadSpawner spawn = spawn_thread);

  // Binds the accelerator in place of the last one, which stays when this fails.
  Result<> start_hotkey_watch(std::string_view accelerator);

  // Why the hotkey is not working, if it is not.
  [[nodiscard]] std::optional<std::string> hotkey_error() const { return hotkey_error_.load(); }

 private:
  [[nodiscard]] bool hotkey_watch_alive() const { return binding_.load().has_value(); }
  Result<> start_sink();
  void serve_sink(const Sender<Result<>>& report);
  void log_registration(std::uintptr_t window) const;
  // Whether the registration was still ours. If not it is made again, which may fail.
  Result<bool> hotkey_self_check(std::uintptr_t window) const;
  void note_self_check(const Result<bool>& outcome);

  const RawInput raw_input_;
  const std::function<bool()> toggle_mute_;
  const ThreadSpawner spawn_;
  Guarded<bool> sink_started_;
  std::atomic<std::uintptr_t> sink_hwnd_ = 0;
  Guarded<std::optional<HotkeyBinding>> binding_;
  Guarded<std::optional<std::string>> hotkey_error_;
};

}  // namespace orvella
