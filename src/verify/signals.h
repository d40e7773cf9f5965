// Synthetic sounds that are the same on every run. Mono, and 48000 Hz unless a rate is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvella::verify {

using Signal = std::vector<float>;

inline constexpr std::size_t kSecond = 48000;

Signal white_noise(std::uint32_t& state, float amplitude, std::size_t count);
Signal seeded_noise(std::uint32_t seed, float amplitude, std::size_t count);
Signal one_pole_lowpass(Signal signal, float& y, float a);

// 140 Hz with two harmonics, swelling four times a second: the suppressor takes it for voice.
Signal make_verify_test_signal(float amplitude, std::size_t first, std::size_t last);
Signal tone(float amplitude, std::size_t count);
Signal sine(float hertz, float amplitude, std::size_t count);
Signal gen_fan_hum(float amplitude, std::size_t count);
Signal gen_typing_clicks(float amplitude, std::size_t count);
// Four seconds.
Signal gen_band_noise(float low_hertz, float high_hertz, std::uint32_t seed);
// A quiet hum with 5 ms at nearly full scale.
Signal door_slam();

// Speech-like sound from 0.5 s to 3.02 s. A function of time, so it can be sampled at any rate.
double speech_envelope(double t);
double speech_signal(double t);
Signal speech_samples(std::uint32_t rate, double offset, std::size_t first, std::size_t last);

Signal scaled(Signal signal, float factor);
// Both have the same length.
Signal mixed(Signal a, const Signal& b);

}  // namespace orvella::verify
