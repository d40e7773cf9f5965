// What the translated RNNoise module needs of the program that hosts it.
#pragma once

#include <wasm-rt.h>

#include <cstddef>

// Handed back to the module's imports; wasm2c chooses the name.
struct Z_a_instance_t {
  wasm_rt_memory_t* memory = nullptr;
};

namespace orvella {

// Every address that a module can form, 32 bits plus a 32-bit offset, falls within this.
inline constexpr std::size_t kModuleAddressSpace = std::size_t{8} << 30;

// Reserves a module's address space with the first `usable` bytes zeroed and writable.
// Null on failure.
[[nodiscard]] void* reserve_module_memory(std::size_t usable);
void release_module_memory(void* base);

}  // namespace orvella
