/*
 * Times the suppressor alone and then the whole chain over the same synthetic second, and reports
 * heap allocations per iteration beside the time.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "allocations/counter.h"
#include "chain/chain.h"

namespace orvella {
namespace {

// A second of sound. The suppressor takes a short cut through silence, which would flatter it.
std::vector<Block> buzz() {
  std::vector<Block> blocks(100);
  float t = 0;
  for (Block& block : blocks) {
    for (float& sample : block) {
      // The second term sweeps upwards: its phase gains about 2e-5 * t radians a sample, near 0.96
      // at t = 48000, which is some 7.3 kHz.
      sample = 0.3f * std::sin(0.0183f * t) + 0.05f * std::sin(1e-5f * t * t);
      ++t;
    }
  }
  return blocks;
}

template <class Step>
void time_blocks(benchmark::State& state, Step step) {
  const std::vector<Block> blocks = buzz();
  std::size_t next = 0;
  std::uint64_t allocations = 0;
  Block output;
  for (auto _ : state) {
    // Copied each time because process_block leaves its input gained; a reused block would be
    // gained again on every pass.
    Block input = blocks[next++ % blocks.size()];
    allocations += count_allocations([&] { benchmark::DoNotOptimize(step(input, output)); });
  }
  state.counters["allocations"] = {static_cast<double>(allocations),
                                   benchmark::Counter::kAvgIterations};
}

void suppressor_frame(benchmark::State& state) { time_blocks(state, new_denoiser()); }

void whole_block(benchmark::State& state) {
  ChainState chain;
  time_blocks(state, [&](Block& input, Block& output) {
    return process_block(chain, input, output, {.volume = 1.4f});
  });
}

BENCHMARK(suppressor_frame);
BENCHMARK(whole_block);

}  // namespace
}  // namespace orvella
