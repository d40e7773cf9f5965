/*
 * Checks that a suppressor holds its full reservation while it lives and releases it when
 * destroyed.
 */
#include "chain/rnnoise_host.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "chain/denoiser.h"

namespace orvella {
namespace {

std::size_t reserved_bytes() {
  std::size_t total = 0;
  MEMORY_BASIC_INFORMATION region;
  // Walks the address space region by region; VirtualQuery returns 0 past the last one, which ends
  // the loop.
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region);
       at += region.RegionSize) {
    // Counts reserved as well as committed regions, since most of the module's range is never
    // committed.
    if (region.State != MEM_FREE) total += region.RegionSize;
  }
  return total;
}

TEST(Denoiser, ReleasesItsWholeReservation) {
  const std::size_t before = reserved_bytes();
  {
    const DenoiseFn denoiser = new_denoiser();
    EXPECT_GE(reserved_bytes(), before + kModuleAddressSpace);
  }
  EXPECT_LT(reserved_bytes(), before + (8 << 20));
}

}  // namespace
}  // namespace orvella
