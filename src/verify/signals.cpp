/*
 * Computes test sounds from formulas and fixed seeds. Most of them pass a function of the sample
 * index to generate, and scaled, mixed and the low-pass then shape or combine whole signals. Noise
 * and filter state live in variables passed by reference, so a caller can continue a sound across
 * calls. The speech is computed in double from a time in seconds, which lets it be shifted by a
 * fraction of a sample.
 */
#include "verify/signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvella::verify {
namespace {

using std::numbers::pi;
constexpr float kTau = 2 * std::numbers::pi_v<float>;
constexpr float kRate = kSecond;

// Passes absolute indices, so a piece cut from the middle equals that stretch of the longer sound.
// `first` must not exceed `last`, or the unsigned length wraps. Indices go up in order, which
// white_noise needs for its state.
template <class SampleAt>
Signal generate(std::size_t first, std::size_t last, SampleAt sample_at) {
  Signal signal(last - first);
  for (std::size_t n = first; n < last; ++n) signal[n - first] = sample_at(n);
  return signal;
}

float time_of(std::size_t n) { return static_cast<float>(n) / kRate; }

// Three partials, each half as loud as the one before.
template <class Real>
Real chord(Real t, Real first, Real second, Real third) {
  const auto wave = [t](Real hertz) { return std::sin(2 * std::numbers::pi_v<Real> * hertz * t); };
  // The weights 1, 1/2 and 1/4 add up to 1.75, so the division keeps the chord within -1 to 1.
  return (wave(second) / 2 + wave(first) + wave(third) / 4) / Real{1.75};
}

Signal low_passed(Signal signal, float a) {
  float y = 0;
  return one_pole_lowpass(std::move(signal), y, a);
}

// A 20 ms raised cosine from 0 to 1.
double ramp(double t, double start) {
  return 0.5 - 0.5 * std::cos(pi * std::clamp((t - start) / 0.02, 0.0, 1.0));
}

}  // namespace

// A xorshift generator that leaves its state with the caller, so the next call continues the
// sequence. The state is scaled to -1 to 1: 0x80000000 gives 0.
Signal white_noise(std::uint32_t& state, float amplitude, std::size_t count) {
  return generate(0, count, [&](std::size_t) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (static_cast<float>(state) * 0x1p-32f * 2 - 1) * amplitude;
  });
}

Signal seeded_noise(std::uint32_t seed, float amplitude, std::size_t count) {
  return white_noise(seed, amplitude, count);
}

Signal one_pole_lowpass(Signal signal, float& y, float a) {
  // `y` holds the last output between calls. With a = 0.02 and y = 0, two samples of 1 give 0.02
  // and 0.0396.
  for (float& sample : signal) sample = y = (sample - y) * a + y;
  return signal;
}

Signal make_verify_test_signal(float amplitude, std::size_t first, std::size_t last) {
  return generate(first, last, [=](std::size_t n) {
    const float t = time_of(n);
    // The swell factor runs between 0.2 and 1.0.
    return chord<float>(t, 140, 280, 560) * (std::sin(kTau * 4 * t) * 0.4f + 0.6f) * amplitude;
  });
}

Signal tone(float amplitude, std::size_t count) {
  return make_verify_test_signal(amplitude, 0, count);
}

Signal sine(float hertz, float amplitude, std::size_t count) {
  return generate(0, count, [=](std::size_t n) {
    return std::sin(hertz * kTau * static_cast<float>(n) / kRate) * amplitude;
  });
}

Signal gen_fan_hum(float amplitude, std::size_t count) {
  const Signal rumble = low_passed(seeded_noise(4243, 1, count), 0.02f);
  return generate(0, count, [&](std::size_t n) {
    return (rumble[n] * 0.4f + chord<float>(time_of(n), 60, 120, 180) * 0.6f) * amplitude;
  });
}

Signal gen_typing_clicks(float amplitude, std::size_t count) {
  const Signal noise = seeded_noise(8081, 1, count);
  return generate(0, count, [&](std::size_t n) {
    // A click starts every 150 ms and lasts 6.25 ms, fading by a factor of e every 90 samples.
    const std::size_t age = n % 7200;
    return age < 300 ? std::exp(static_cast<float>(age) / -90) * noise[n] * amplitude : 0.0f;
  });
}

Signal gen_band_noise(float low_hertz, float high_hertz, std::uint32_t seed) {
  const auto coefficient = [](float hertz) { return 1 - std::exp(hertz * -kTau / kRate); };
  // A state of 0 would stay 0.
  Signal signal = seeded_noise(seed | 1, 1, 4 * kSecond);
  for (int pass = 0; pass < 2; ++pass) {
    // Taking the low-passed part away leaves the highs; the second pass steepens the slope.
    signal = mixed(signal, scaled(low_passed(signal, coefficient(low_hertz)), -1));
  }
  for (int pass = 0; pass < 2; ++pass) signal = low_passed(signal, coefficient(high_hertz));
  return signal;
}

Signal door_slam() {
  Signal signal = sine(200, 0.05f, 2 * kSecond);
  // Overwrites the hum from 1 s on instead of adding to it, so the peak is 0.98.
  std::fill_n(signal.begin() + kSecond, 240, 0.98f);
  return signal;
}

double speech_envelope(double t) { return (1 - ramp(t, 3.0)) * ramp(t, 0.5); }

double speech_signal(double t) {
  // Matches the ends of the envelope, where the product would be 0 anyway, and covers the negative
  // times that an offset produces.
  if (t <= 0.5 || t >= 3.02) return 0;
  double partials = 0;
  // The partials reach 1500 + 217 * 23 = 6491 Hz, below the 8000 Hz that a rate of 16000 Hz can
  // carry. The quadratic phases keep their crests from piling up.
  for (int k = 0; k < 24; ++k) partials += std::sin(2 * pi * (1500 + 217 * k) * t + 0.7 * (k * k));
  const double voiced = chord<double>(t, 140, 280, 560);
  return (0.4 * std::sin(2 * pi * 4 * t) + 0.6) * (partials * 0.004 + voiced * 0.3) *
         speech_envelope(t);
}

// `offset` is in seconds, and a positive one makes the sound come later.
Signal speech_samples(std::uint32_t rate, double offset, std::size_t first, std::size_t last) {
  return generate(first, last, [=](std::size_t n) {
    return static_cast<float>(speech_signal(static_cast<double>(n) / rate - offset));
  });
}

Signal scaled(Signal signal, float factor) {
  for (float& sample : signal) sample *= factor;
  return signal;
}

Signal mixed(Signal a, const Signal& b) {
  for (std::size_t n = 0; n < a.size(); ++n) a[n] += b[n];
  return a;
}

}  // namespace orvella::verify
