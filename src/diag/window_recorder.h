// Pings the main window for as long as there is one, keeps the figures and logs its stalls.
#pragma once

#include <cstdint>

#include "base/guarded.h"
#include "diag/window_response.h"

namespace orvella {

// The main window and the recorder's clock.
class WindowProbe {
 public:
  enum class Lookup { Found, FoundAgain, NoAnswer, Missing };

  struct Ping {
    enum Outcome { Answered, Unanswered, Hung, WindowGone, Failed };

    Outcome outcome;
    std::uint32_t error = 0;  // Of Failed.
  };

  virtual ~WindowProbe() = default;

  // FoundAgain is the same window as was found last time.
  virtual Lookup find_window() = 0;
  // Waits up to a second, or not at all once Windows counts the window as hung.
  virtual Ping ping() = 0;
  virtual Millis now() = 0;
  virtual void sleep(Millis duration) = 0;
};

// Returns once the main window has been missing for more than a minute.
void window_response_recorder(WindowProbe& probe, Guarded<WindowResponseStats>& stats);

}  // namespace orvella
