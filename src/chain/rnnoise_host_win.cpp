/*
 * Reserves the module's whole address range and commits its first `usable` bytes, so touching the
 * rest faults.
 */
#include <windows.h>

#include "chain/rnnoise_host.h"

namespace orvella {

void* reserve_module_memory(std::size_t usable) {
  void* base = VirtualAlloc(nullptr, kModuleAddressSpace, MEM_RESERVE, PAGE_NOACCESS);
  if (base == nullptr) return nullptr;
  if (VirtualAlloc(base, usable, MEM_COMMIT, PAGE_READWRITE) != nullptr) return base;
  release_module_memory(base);
  return nullptr;
}

// MEM_RELEASE requires a size of 0 and frees the whole reservation, committed pages included.
void release_module_memory(void* base) { VirtualFree(base, 0, MEM_RELEASE); }

}  // namespace orvella
