#include "base/wake.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace orvella {

void Wake::signal() {
  signalled_ = 1;
  syscall(SYS_futex, &signalled_, FUTEX_WAKE_PRIVATE, 1);
}

void Wake::wait(Millis limit) {
  const timespec span{limit.count() / 1000, limit.count() % 1000 * 1'000'000};
  syscall(SYS_futex, &signalled_, FUTEX_WAIT_PRIVATE, 0, &span);
  signalled_ = 0;
}

}  // namespace orvella
