/*
 * Reserves the module's whole address range without access and opens its first `usable` bytes, so
 * an address beyond them faults instead of reaching other memory.
 */
#include <sys/mman.h>

#include "chain/rnnoise_host.h"

namespace orvella {

void* reserve_module_memory(std::size_t usable) {
  void* base = mmap(nullptr, kModuleAddressSpace, PROT_NONE, MAP_ANONYMOUS | MAP_PRIVATE, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  if (mprotect(base, usable, PROT_READ | PROT_WRITE) == 0) return base;
  release_module_memory(base);
  return nullptr;
}

void release_module_memory(void* base) { munmap(base, kModuleAddressSpace); }

}  // namespace orvella
