#include "base/clock.h"

#include <thread>

namespace orvella {

Millis monotonic_now() {
  static const auto origin = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - origin);
}

void sleep_for(Millis duration) { std::this_thread::sleep_for(duration); }

}  // namespace orvella
