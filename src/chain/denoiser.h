// The RNNoise suppressor with its built-in model, on samples whose full scale is ±1.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>

namespace orvella {

// 10 ms at 48000 Hz.
inline constexpr std::size_t kBlockSamples = 480;
using Block = std::array<float, kBlockSamples>;
using BlockSpan = std::span<float, kBlockSamples>;
using ConstBlockSpan = std::span<const float, kBlockSamples>;

// Used by one thread at a time. Two suppressors share nothing.
class DenoiseFn {
 public:
  DenoiseFn(DenoiseFn&&) noexcept;
  DenoiseFn& operator=(DenoiseFn&&) noexcept;
  ~DenoiseFn();

  // Returns the probability, 0 to 1, that the frame holds voice.
  float operator()(ConstBlockSpan input, BlockSpan output);

 private:
  class Module;
  explicit DenoiseFn(std::unique_ptr<Module> module);
  friend DenoiseFn new_denoiser();

  std::unique_ptr<Module> module_;
};

// Panics if the system has no memory for it.
[[nodiscard]] DenoiseFn new_denoiser();

}  // namespace orvella
