// Converts a microphone's own rate to 48000 Hz with a polyphase Kaiser-windowed sinc filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"

namespace orvella {

inline constexpr std::uint32_t kOutputRate = 48000;

class Resampler {
 public:
  // Calls emit(float) for each output sample that `sample` completes. Allocates nothing.
  template <typename Emit>
  void push_sample(float sample, Emit&& emit) {
    remember(sample);
    for (; phase_ < up_; phase_ += down_) emit(filter());
    phase_ -= up_;
  }

  // Every down() input samples give up() output samples.
  [[nodiscard]] std::size_t up() const { return up_; }
  [[nodiscard]] std::size_t down() const { return down_; }
  [[nodiscard]] std::size_t taps_per_phase() const { return taps_per_phase_; }
  // How far the output lags, in output samples.
  [[nodiscard]] double delay() const;

 private:
  Resampler(std::size_t up, std::size_t down, std::size_t taps_per_phase);
  friend Result<std::optional<Resampler>> resampler_new(std::uint32_t in_rate);

  void remember(float sample);
  [[nodiscard]] float filter() const;

  std::vector<float> taps_;     // one row for each phase, oldest sample's weight first
  std::vector<float> history_;  // stored twice over, so that the window never wraps
  std::size_t up_;
  std::size_t down_;
  std::size_t taps_per_phase_;
  std::size_t pos_ = 0;
  std::size_t phase_ = 0;
};

// Nothing for 48000 Hz, which needs no conversion. Fails outside 8000 to 192000 Hz, and for odd
// rates whose table would be too large.
[[nodiscard]] Result<std::optional<Resampler>> resampler_new(std::uint32_t in_rate);

}  // namespace orvella
