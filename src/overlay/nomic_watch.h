// Turns the indicator to "no microphone" once none has been there for three seconds. It also
// passes on the engine's stop and the mute changes after it, when the keeper is idle.
#pragma once

#include <optional>

#include "overlay/overlay.h"

namespace orvella {

class NoMicWatch {
 public:
  explicit NoMicWatch(Overlay& overlay) : overlay_(overlay) {}

  void tick(Millis now);

  // After a panic: takes "no microphone" down and forgets all but that there once was one.
  void start_over(Millis now);

 private:
  struct Run {
    std::optional<Millis> zero_since;
    bool decision = false;
    std::optional<bool> last_muted;
    bool running = false;
    Millis last_push{};
  };

  Overlay& overlay_;
  bool armed_ = false;  // A computer that has never had a microphone is not nagged.
  Run run_;
};

// Ends with the program, or after its third panic.
void no_mic_watch_thread(Overlay& overlay);

}  // namespace orvella
