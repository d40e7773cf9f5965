// Keeps the indicator true to the sound, above full-screen programs and in its corner.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "overlay/overlay.h"

namespace orvella {

class OverlayKeeper {
 public:
  OverlayKeeper(Overlay& overlay, Millis now);

  void tick(Millis now);

 private:
  enum Reason { GameEntered, ForegroundChanged, PushedBack };

  struct RaiseCount {
    std::uint32_t count = 0;
    std::optional<Millis> last_line;
  };

  void push_if_changed(const SoundFacts& sound, const AppConfig& config, Millis now);
  void check_fullscreen(bool enabled, Millis now);
  // Null when the window in front is no full-screen program.
  shell::NativeWindow foreground_fullscreen_app();
  [[nodiscard]] bool is_pushed_back(shell::NativeWindow game) const;
  void raise_again(Reason reason, Millis now);
  void check_placement(Millis now);
  bool move_if_displaced();

  Overlay& overlay_;
  const Millis started_;
  std::optional<OverlayStatePayload> last_;
  std::uint32_t acting_ticks_ = 0;
  shell::NativeWindow game_ = nullptr;
  bool told_of_work_program_ = false;
  std::array<RaiseCount, 3> raises_;
  bool was_disabled_ = false;
  std::optional<shell::PhysicalPosition> reported_target_;
  std::uint32_t moves_in_a_row_ = 0;
  Millis moves_since_{};
  std::optional<Millis> last_move_warning_;
};

// Never returns.
void overlay_keeper_thread(Overlay& overlay);

}  // namespace orvella
