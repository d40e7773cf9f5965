/*
 * Designs a low-pass filter once for each converter and applies it sample by sample. resampler_new
 * reduces 48000 and the input rate to the smallest whole ratio, and the constructor cuts one long
 * filter into a row of weights for each phase. For every input, push_sample stores it with
 * remember and calls filter for each phase that falls due, carrying the rest in phase_. At 44100
 * Hz the ratio is 160 to 147, so phases 0 and 147 are due on the first sample and 134 on the
 * second.
 */
#include "resample/resampler.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

namespace orvella {
namespace {

constexpr std::uint32_t kLowestRate = 8000;
constexpr std::uint32_t kHighestRate = 192000;
constexpr std::size_t kBaseTaps = 64;
constexpr std::size_t kMostCoefficients = 262144;

// An 80 dB stop band that begins at half the lower of the two rates.
constexpr double kCutoff = 0.46079329769450444;
constexpr double kKaiserBeta = 7.85726;

double bessel_i0(double x) {
  double sum = 1;
  double term = 1;
  for (int k = 1; k < 200; ++k) {
    term = term * (x / 2) / k;
    sum += term * term;
    if (term * term < sum * 1e-17) break;
  }
  return sum;
}

// `cutoff` is in cycles per sample.
std::vector<double> low_pass(std::size_t length, double cutoff) {
  const double centre = static_cast<double>(length - 1) * 0.5;
  const double window_peak = bessel_i0(kKaiserBeta);
  std::vector<double> filter(length);
  for (std::size_t n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) - centre;
    const double edge = t / centre;
    const double window =
        bessel_i0(kKaiserBeta * std::sqrt(std::max(0.0, 1 - edge * edge))) / window_peak;
    const double x = 2 * std::numbers::pi * cutoff * t;
    filter[n] = 2 * cutoff * (x == 0 ? 1 : std::sin(x) / x) * window;
  }
  return filter;
}

}  // namespace

Resampler::Resampler(std::size_t up, std::size_t down, std::size_t taps_per_phase)
    : history_(2 * taps_per_phase), up_(up), down_(down), taps_per_phase_(taps_per_phase) {
  // The prototype runs at up times the input rate, so the cutoff is divided by the larger factor:
  // for 44100 Hz it lies near 20.3 kHz.
  const auto prototype =
      low_pass(up * taps_per_phase, kCutoff / static_cast<double>(std::max(up, down)));
  taps_.reserve(prototype.size());
  std::vector<double> row(taps_per_phase);
  for (std::size_t phase = 0; phase < up; ++phase) {
    for (std::size_t j = 0; j < taps_per_phase; ++j) {
      // Takes every up-th weight, backwards, because filter reads the window from the oldest
      // sample on.
      row[j] = prototype[(taps_per_phase - 1 - j) * up + phase];
    }
    // Each phase gets unit gain, or a constant input would come out with a whine.
    const double sum = std::accumulate(row.begin(), row.end(), 0.0);
    for (const double tap : row) taps_.push_back(static_cast<float>(tap / sum));
  }
}

double Resampler::delay() const {
  // Half the prototype's length in its own samples, down of which make one output sample: 10239 /
  // 294, or about 34.8, at 44100 Hz.
  return static_cast<double>(taps_.size() - 1) / static_cast<double>(2 * down_);
}

void Resampler::remember(float sample) {
  // Tiny values would breed denormals, which are slow.
  if (!std::isfinite(sample) || std::abs(sample) < 1e-20f) sample = 0;
  // With 4 taps, a sample at 0 is also stored at 4; pos_ becomes 1, and the window 1 to 4 ends
  // with the newest.
  history_[pos_] = history_[pos_ + taps_per_phase_] = sample;
  if (++pos_ == taps_per_phase_) pos_ = 0;
}

float Resampler::filter() const {
  const float* taps = &taps_[phase_ * taps_per_phase_];
  const float* window = &history_[pos_];
  // Separate sums let the compiler use vector instructions without reordering anything.
  std::array<float, 4> sums{};
  std::size_t j = 0;
  for (; j + sums.size() <= taps_per_phase_; j += sums.size()) {
    for (std::size_t k = 0; k < sums.size(); ++k) sums[k] += taps[j + k] * window[j + k];
  }
  float sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
  for (; j < taps_per_phase_; ++j) sum += taps[j] * window[j];
  return sum;
}

Result<std::optional<Resampler>> resampler_new(std::uint32_t in_rate) {
  if (in_rate == kOutputRate) return std::optional<Resampler>();
  if (in_rate < kLowestRate || in_rate > kHighestRate) {
    return fail(fmt::format("{} Hz 는 바꿔 쓸 수 있는 범위({}~{} Hz) 밖", in_rate, kLowestRate,
                            kHighestRate));
  }
  const std::uint32_t divisor = std::gcd(in_rate, kOutputRate);
  const std::size_t up = kOutputRate / divisor;
  const std::size_t down = in_rate / divisor;
  // When the rate goes down, the filter must span more input to stay as sharp: 88200 Hz, with 80
  // to 147, needs 117.6 taps, rounded up to 118.
  const std::size_t taps = (kBaseTaps * std::max(up, down) + up - 1) / up;
  if (up * taps > kMostCoefficients) {
    return fail(
        fmt::format("{} Hz 는 변환 표가 너무 커서({}단 × {}탭) 바꿔 쓰지 않음", in_rate, up, taps));
  }
  return std::optional(Resampler(up, down, taps));
}

}  // namespace orvella
