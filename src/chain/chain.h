// The signal path: gain, noise suppression, make-up gain, gate and mute, one 10 ms block at a time.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "chain/denoiser.h"

namespace orvella {

// Gives back what suppression takes from speech; the self-test measures that loss.
inline constexpr float MAKEUP_DB = 0.0f;

struct GateParams {
  float gate_vad = 0.4f;
  float gate_level = 0.03f;
  bool gate_on = true;
};

struct BlockParams {
  float volume = 1.0f;
  GateParams gate;
  bool denoise_on = true;
  bool muted = false;
};

struct BlockResult {
  float in_peak = 0;   // after the input gain
  float out_peak = 0;  // before the gate and mute
  float vad = 0;
  bool gate_open = false;
  bool warming = false;
};

// Belongs to one thread. Constructing it makes a suppressor, which may panic.
struct ChainState {
  DenoiseFn denoiser = new_denoiser();
  std::uint64_t blocks = 0;  // counted only during warm-up
  float out_gain = std::pow(10.0f, MAKEUP_DB / 20);
  float gate_gain = 1.0f;  // where the last ramp ended
  std::int32_t hold = 0;
  std::int32_t hold_reload = 25;
  float ratio_avg = 1.0f;  // how much of the noise still gets through
  bool warm_done = false;
  std::int32_t muted_echo = 0;  // blocks still to silence after an unmute
};

// The suppressor hears about 40 ms back, so what was said while muted would sound in the first
// blocks after an unmute; past these its remainder is below 3 steps of 16-bit sound.
inline constexpr std::int32_t kMutedEchoBlocks = 5;

// Leaves `input` sanitised and gained, and overwrites `output`. Allocates nothing.
BlockResult process_block(ChainState& chain, BlockSpan input, BlockSpan output,
                          const BlockParams& params);

// Unchanged up to 0.85, then bends towards ±1.
[[nodiscard]] float soft_clip(float sample);

// The largest magnitude, skipping NaN; 0 for no samples.
[[nodiscard]] float peak_level(std::span<const float> samples);

// Clamps and truncates towards zero; NaN becomes 0.
[[nodiscard]] std::int16_t to_pcm16(float sample);

}  // namespace orvella
