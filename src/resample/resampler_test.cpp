/*
 * Checks the converter with pure tones, comparing the output with the sine it should be once the
 * filter's delay is taken off. Other tests cover refused rates, broken input and memory use per
 * sample.
 */
#include "resample/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "allocations/counter.h"

namespace orvella {
namespace {

Resampler make(std::uint32_t rate) { return resampler_new(rate).value().value(); }

std::vector<float> convert(std::uint32_t rate, const std::vector<float>& input) {
  Resampler resampler = make(rate);
  std::vector<float> output;
  for (const float x : input) resampler.push_sample(x, [&](float y) { output.push_back(y); });
  return output;
}

double sine_at(double hertz, double seconds) {
  return std::sin(2 * std::numbers::pi * hertz * seconds);
}

// The largest error of a converted full-scale tone, which should come out with the given gain.
double tone_error(std::uint32_t rate, double hertz, double gain) {
  std::vector<float> input(rate / 10);
  for (std::size_t n = 0; n < input.size(); ++n) input[n] = sine_at(hertz, 1.0 * n / rate);
  const std::vector<float> output = convert(rate, input);
  EXPECT_EQ(output.size(), kOutputRate / 10);
  const double delay = make(rate).delay();
  double error = 0;
  // The first 10 ms are skipped while the filter fills; at 8000 Hz its 64 taps need 8 ms.
  for (std::size_t n = 480; n < output.size(); ++n) {
    error = std::max(error, std::abs(output[n] - gain * sine_at(hertz, (n - delay) / kOutputRate)));
  }
  return error;
}

TEST(Resampler, RefusesRatesItCannotServe) {
  EXPECT_FALSE(resampler_new(48000).value().has_value());
  EXPECT_EQ(resampler_new(7999).error(), "7999 Hz 는 바꿔 쓸 수 있는 범위(8000~192000 Hz) 밖");
  EXPECT_FALSE(resampler_new(192001));
  EXPECT_EQ(resampler_new(44101).error(),
            "44101 Hz 는 변환 표가 너무 커서(48000단 × 64탭) 바꿔 쓰지 않음");
}

// A mirror image of up-conversion would show as error too.
TEST(Resampler, KeepsTheTopOfThePassBandWithin80Decibels) {
  const std::pair<std::uint32_t, std::size_t> cases[] = {{8000, 64},   {16000, 64},  {44100, 64},
                                                         {88200, 118}, {96000, 128}, {176400, 236},
                                                         {192000, 256}};
  for (const auto& [rate, taps] : cases) {
    EXPECT_EQ(make(rate).taps_per_phase(), taps) << rate;
    // The tone is at 3040 Hz for 8000 Hz input and at 18240 Hz for input above 48000 Hz; 1e-4 is
    // 80 dB below full scale.
    EXPECT_LT(tone_error(rate, 0.38 * std::min(rate, kOutputRate), 1), 1e-4) << rate;
  }
}

TEST(Resampler, RemovesWhatWouldFoldDown) {
  // A 26000 Hz tone lies above the 24000 Hz that the output can hold and would fold to 22000 Hz,
  // so the expected gain is 0.
  for (const std::uint32_t rate : {88200, 96000, 192000})
    EXPECT_LT(tone_error(rate, 26000, 0), 1e-4) << rate;
}

TEST(Resampler, TakesBrokenSamplesForSilence) {
  using Limits = std::numeric_limits<float>;
  // At 16000 Hz each sample gives three, so four silent inputs make 12 zeros.
  EXPECT_EQ(convert(16000, {Limits::quiet_NaN(), -Limits::infinity(), 1e-21f, 0}),
            std::vector<float>(12));
}

TEST(Resampler, AllocatesNothingPerSample) {
  Resampler resampler = make(44100);
  // The resampler is built outside the count, as its tables do allocate.
  EXPECT_EQ(count_allocations([&] { resampler.push_sample(0.5f, [](float) {}); }), 0u);
}

}  // namespace
}  // namespace orvella
