#include <benchmark/benchmark.h>

#include <cmath>

#include "allocations/counter.h"
#include "base/testing.h"
#include "engine/testing.h"

namespace orvella {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kWarmUpBlocks = 50;
constexpr std::size_t kBlocks = 1000;

// A real worker thread, fed 44100 Hz stereo at the pace of a microphone.
void callback_to_write(benchmark::State& state) {
  const auto audio = std::make_shared<ThreadedFakeAudio>();
  const Engine engine{std::make_shared<AudioState>(), audio};
  audio->mics.store({{"Mic", {StreamFormat{44100, 2}}}});

  const std::size_t total = kWarmUpBlocks + kBlocks;
  std::vector<Clock::time_point> called(total), written(total);
  std::vector<std::uint64_t> on_callback(total), on_worker(total);
  std::atomic<std::size_t> writes = 0;
  audio->on_write = [&](auto) {
    written[writes] = Clock::now();
    on_worker[writes] = thread_allocations();
    ++writes;
    return true;
  };
  spawn_engine_worker(engine, "Mic");
  bool complete = eventually([&] { return audio->open_streams() == 1; });

  std::vector<float> buffer(441 * 2);  // Each completes one block.
  float t = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < total; ++i, sleep_for(10ms)) {
      for (float& sample : buffer) sample = 0.3f * std::sin(0.01f * t++);
      called[i] = Clock::now();
      audio->deliver(buffer);
      on_callback[i] = thread_allocations();
    }
  }
  complete = complete && eventually([&] { return writes == total; });
  engine.state->running = false;
  while (audio->living_threads != 0) sleep_for(1ms);
  if (!complete) return state.SkipWithError("blocks were lost");

  std::vector<double> delays;
  for (std::size_t i = kWarmUpBlocks; i < total; ++i) {
    delays.push_back(std::chrono::duration<double, std::milli>(written[i] - called[i]).count());
  }
  std::ranges::sort(delays);
  const auto once_warm = [](const std::vector<std::uint64_t>& counts) {
    return static_cast<double>(counts.back() - counts[kWarmUpBlocks - 1]) / kBlocks;
  };
  state.counters["median_ms"] = delays[kBlocks / 2];
  state.counters["p99_ms"] = delays[kBlocks * 99 / 100];
  state.counters["callback_allocations"] = once_warm(on_callback);
  state.counters["worker_allocations"] = once_warm(on_worker);
}

BENCHMARK(callback_to_write)->Iterations(1)->Repetitions(1);

}  // namespace
}  // namespace orvella
