/*
 * Gives the translated RNNoise module what it asks of its host: traps, memory, heap growth and
 * bulk copies. Failures end in a panic, because the module has no way to handle them.
 */
#include "chain/rnnoise_host.h"

#include <fmt/core.h>
#include <rnnoise.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/panic.h"

extern "C" {

void wasm_rt_trap(wasm_rt_trap_t code) {
  orvella::panic(fmt::format("잡음 제거기가 멈췄습니다(코드 {})", static_cast<int>(code)));
}

void wasm_rt_allocate_memory(wasm_rt_memory_t* memory, uint32_t pages, uint32_t max_pages) {
  constexpr uint32_t kPageSize = 65536;
  void* base = orvella::reserve_module_memory(pages * kPageSize);
  if (base == nullptr) orvella::panic("잡음 제거기에 쓸 메모리를 얻지 못했습니다");
  *memory = {.data = static_cast<uint8_t*>(base),
             .pages = pages,
             .max_pages = max_pages,
             .size = pages * kPageSize};
}

void wasm_rt_free_memory(wasm_rt_memory_t* memory) { orvella::release_module_memory(memory->data); }

// Grow the heap: refused, as the initial memory is far more than one suppressor uses.
u32 Z_aZ_a(Z_a_instance_t*, u32) { return 0; }

// Copy within the module's memory.
void Z_aZ_b(Z_a_instance_t* host, u32 to, u32 from, u32 length) {
  const wasm_rt_memory_t& memory = *host->memory;
  // Added in 64 bits so that the sum cannot wrap: 0xFFFFFFF0 + 0x20 would be 0x10 in 32 bits and
  // pass. Testing the larger address covers both ranges.
  if (u64{std::max(to, from)} + length > memory.size) wasm_rt_trap(WASM_RT_TRAP_OOB);
  // The two ranges may overlap, which memcpy does not allow.
  std::memmove(memory.data + to, memory.data + from, length);
}

}  // extern "C"
