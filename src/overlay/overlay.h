// The indicator: a small badge above other programs that shows idle, talking, muted or no
// microphone. Everything is decided here; its page only draws.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/guarded.h"
#include "config/config_state.h"
#include "overlay/desktop.h"
#include "shell/app.h"

namespace orvella {

struct SoundFacts {
  bool running = false;
  bool muted = false;
  bool gate_open = false;
  float out_meter = 0;
};

struct OverlayServices {
  shell::AppHandle app;
  std::shared_ptr<ConfigState> config;
  std::shared_ptr<Desktop> desktop;
  std::function<SoundFacts()> sound;
  // Nothing until the devices have been counted.
  std::function<std::optional<std::uint64_t>()> input_candidates;
  std::function<bool()> app_exiting;
  std::string overlay_switch;  // The value of VELK_OVERLAY.
  bool webview_hosting_on = false;
  bool uiaccess_manifest = false;
  ThreadSpawner spawn = spawn_thread;
  std::function<void(Millis)> sleep = sleep_for;
};

struct OverlayStatePayload {
  std::string_view state = "idle";  // Or "talk", "mute", "nomic".
  float level = 0;
  bool enabled = true;
  bool sound = true;
};

// What the keeper and the no-microphone watch share. Their threads co-own it.
class Overlay : public std::enable_shared_from_this<Overlay> {
 public:
  enum class RaiseAfterBuild { NotTried, Done, Failed };

  explicit Overlay(OverlayServices with) : services(std::move(with)) {}

  // Builds the window, hidden, unless it exists. The main thread may call it only during set-up:
  // later a builder on another thread could be waiting for it.
  Result<> overlay_ensure();

  // The keeper's values.
  void push_state(const OverlayStatePayload& values, Millis now);

  // The watch's decision, on every one of its ticks. With `push` it also goes to the page.
  void report_nomic(bool nomic, bool push, Millis now);

  // False once the watch has gone quiet, whatever it said last.
  [[nodiscard]] bool nomic_holds(Millis now) const { return shared_.load().nomic_holds(now); }

  // True once after each load of the page, which has missed whatever was pushed before.
  bool take_page_is_new() { return page_is_new_.exchange(false); }

  [[nodiscard]] RaiseAfterBuild raise_after_build() const { return raise_after_build_; }

  const OverlayServices services;

 private:
  struct OverlayShared {
    [[nodiscard]] bool nomic_holds(Millis now) const { return nomic && now - nomic_at_ms <= 3s; }

    OverlayStatePayload last;
    bool nomic = false;
    Millis nomic_at_ms{};
  };

  void start_nomic_watch();
  void emit_overlay_state(OverlayStatePayload payload, bool nomic) const;

  std::mutex overlay_ensure_lock_;
  bool nomic_watch_started_ = false;
  std::atomic<RaiseAfterBuild> raise_after_build_ = RaiseAfterBuild::NotTried;
  std::atomic<bool> page_is_new_ = false;
  // Held through a push, so that those of the two threads never interleave.
  Guarded<OverlayShared> shared_;
};

}  // namespace orvella
