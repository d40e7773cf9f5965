// Wakes one waiting thread. MinGW's condition variable makes several kernel calls each time, which
// is too dear a hundred times a second.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/clock.h"

namespace orvella {

class Wake {
 public:
  // It is kept for the next wait when nobody is waiting.
  void signal();
  // May also return early without cause, so look at what was waited for after every return.
  void wait(Millis limit);

 private:
  std::atomic<std::uint32_t> signalled_ = 0;
};

}  // namespace orvella
