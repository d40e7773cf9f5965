/*
 * Checks that a suppressor maps its full reservation while it lives and unmaps it when destroyed.
 */
#include "chain/rnnoise_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "chain/denoiser.h"

namespace orvella {
namespace {

std::size_t mapped_bytes() {
  std::size_t pages = 0;
  // The first number in statm is the total mapped size, in pages.
  std::ifstream("/proc/self/statm") >> pages;
  return pages * getpagesize();
}

TEST(Denoiser, UnmapsItsWholeReservation) {
  const std::size_t before = mapped_bytes();
  {
    const DenoiseFn denoiser = new_denoiser();
    EXPECT_GE(mapped_bytes(), before + kModuleAddressSpace);
  }
  // Allows 8 MiB for other growth, far below the 8 GiB reserved.
  EXPECT_LT(mapped_bytes(), before + (8 << 20));
}

}  // namespace
}  // namespace orvella
