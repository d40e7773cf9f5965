/*
 * Times the conversion of 10 ms of sound at 44100 Hz, 441 samples in for 480 out, with one
 * resampler kept throughout.
 */
#include <benchmark/benchmark.h>

#include "resample/resampler.h"

namespace orvella {
namespace {

void convert_10ms_of_44100(benchmark::State& state) {
  Resampler resampler = resampler_new(44100).value().value();
  for (auto _ : state) {
    for (int n = 0; n < 441; ++n) {
      resampler.push_sample(0.001f * n, [](float sample) { benchmark::DoNotOptimize(sample); });
    }
  }
}

BENCHMARK(convert_10ms_of_44100);

}  // namespace
}  // namespace orvella
