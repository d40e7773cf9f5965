// Counts heap allocations, for tests and benchmarks of code that must make none.
#pragma once

#include <cstdint>

namespace orvella {

// How often the calling thread has used operator new so far.
[[nodiscard]] std::uint64_t thread_allocations();

template <class Body>
[[nodiscard]] std::uint64_t count_allocations(Body&& body) {
  const std::uint64_t before = thread_allocations();
  body();
  return thread_allocations() - before;
}

}  // namespace orvella
