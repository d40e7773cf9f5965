#include "base/wake.h"

#include <windows.h>

namespace orvella {

void Wake::signal() {
  signalled_ = 1;
  WakeByAddressSingle(&signalled_);
}

void Wake::wait(Millis limit) {
  std::uint32_t quiet = 0;
  WaitOnAddress(&signalled_, &quiet, sizeof quiet, static_cast<DWORD>(limit.count()));
  signalled_ = 0;
}

}  // namespace orvella
