#include "chain/chain.h"

#include <algorithm>

namespace orvella {
namespace {

constexpr float kKnee = 0.85f;
constexpr float kHeadroom = 1.0f - kKnee;

constexpr std::uint64_t kShortestWarmUp = 100;
constexpr std::uint64_t kLongestWarmUp = 800;

void apply_gain(BlockSpan block, float gain) {
  // At unity even loud samples pass bit for bit.
  if (gain == 1.0f) return;
  for (float& sample : block) sample = soft_clip(sample * gain);
}

// The suppressor counts as warm once it takes three quarters off blocks of mere noise.
void track_warm_up(ChainState& chain, const BlockResult& block, float raw_peak, bool denoise_on) {
  ++chain.blocks;
  if (denoise_on && block.vad < 0.3f && block.in_peak > 0.01f) {
    chain.ratio_avg += (std::min(raw_peak / block.in_peak, 1.0f) - chain.ratio_avg) * 0.05f;
  }
  chain.warm_done = !denoise_on || chain.blocks >= kLongestWarmUp ||
                    (chain.blocks >= kShortestWarmUp && chain.ratio_avg < 0.25f);
}

// Returns whether the gate is open. Its gain ramps across the block so that it never clicks.
bool apply_gate(ChainState& chain, BlockSpan output, bool qualifies) {
  if (qualifies) {
    chain.hold = chain.hold_reload;
  } else if (chain.hold > 0) {
    --chain.hold;
  }
  const bool open = chain.hold > 0;
  const float from = chain.gate_gain;
  const float to = open ? 1.0f : 0.0f;
  constexpr int kSamples = kBlockSamples;
  for (int i = 0; i < kSamples; ++i) {
    output[i] *= static_cast<float>(i) / kSamples * (to - from) + from;
  }
  chain.gate_gain = to;
  return open;
}

}  // namespace

BlockResult process_block(ChainState& chain, BlockSpan input, BlockSpan output,
                          const BlockParams& params) {
  for (float& sample : input) {
    if (!std::isfinite(sample)) sample = 0;
  }
  apply_gain(input, std::isfinite(params.volume) ? params.volume : 1.0f);

  BlockResult result{.in_peak = peak_level(input), .gate_open = true};
  // Runs even when switched off, so that it has adapted by the time it is switched on.
  result.vad = chain.denoiser(input, output);
  if (!params.denoise_on) std::ranges::copy(input, output.begin());

  const float raw_peak = result.out_peak = peak_level(output);
  if (params.denoise_on && chain.out_gain != 1.0f) {
    apply_gain(output, chain.out_gain);
    result.out_peak = peak_level(output);
  }

  if (!chain.warm_done) track_warm_up(chain, result, raw_peak, params.denoise_on);
  result.warming = !chain.warm_done;

  if (params.gate.gate_on) {
    const bool voiced = !params.denoise_on || result.vad >= params.gate.gate_vad;
    result.gate_open =
        apply_gate(chain, output, voiced && result.out_peak >= params.gate.gate_level);
  }
  const bool silent = params.muted || chain.muted_echo > 0;
  chain.muted_echo = params.muted ? kMutedEchoBlocks : std::max(chain.muted_echo - 1, 0);
  if (silent) std::ranges::fill(output, 0.0f);
  return result;
}

float soft_clip(float sample) {
  const float level = std::abs(sample);
  if (level <= kKnee) return sample;
  return std::copysign(kKnee + kHeadroom * (1.0f - std::exp(-(level - kKnee) / kHeadroom)), sample);
}

float peak_level(std::span<const float> samples) {
  float peak = 0;
  for (const float sample : samples) peak = std::max(peak, std::abs(sample));
  return peak;
}

std::int16_t to_pcm16(float sample) {
  if (std::isnan(sample)) return 0;
  return static_cast<std::int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
}

}  // namespace orvella
