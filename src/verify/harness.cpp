/*
 * Feeds a signal through one fresh ChainState, block by block, and reduces the run to numbers.
 * run_chain records input, output and block results; measure_chain and gate_shares each call it
 * and read levels, clipping counts or gate shares from that record.
 */
#include "verify/harness.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace orvella::verify {
namespace {

template <class IsOpen>
float open_share(const ChainRun& run, IsOpen is_open) {
  // is_open is called once per block and in order, which lets gate_shares pass one that carries
  // state.
  float open = 0;
  for (const BlockResult& block : run.blocks) open += is_open(block) ? 1 : 0;
  return run.blocks.empty() ? 0 : open / static_cast<float>(run.blocks.size());
}

float gate_share(const ChainRun& run) {
  return open_share(run, std::mem_fn(&BlockResult::gate_open));
}

// Whether the engine's conversion wraps round where a wider integer would not.
bool overflows_16bit(float sample) {
  // NaN is replaced first, since casting it to int is undefined.
  const int wide =
      std::isnan(sample) ? 0 : static_cast<int>(std::clamp(sample, -1.0f, 1.0f) * 32767);
  return wide != to_pcm16(sample);
}

}  // namespace

ChainRun Harness::run_chain(const BlockParams& params, const Signal& signal) const {
  // Rounds down, so a trailing part of a block is dropped and a signal shorter than one block
  // gives an empty run.
  const std::size_t length = signal.size() / kBlockSamples * kBlockSamples;
  ChainRun run{.input = Signal(signal.begin(), signal.begin() + length), .output = Signal(length)};
  ChainState chain;
  for (std::size_t at = 0; at < length; at += kBlockSamples) {
    run.blocks.push_back(process(chain, BlockSpan(&run.input[at], kBlockSamples),
                                 BlockSpan(&run.output[at], kBlockSamples), params));
  }
  return run;
}

ChainMeasure Harness::measure_chain(const BlockParams& params, const Signal& signal) const {
  ChainRun run = run_chain(params, signal);
  ChainMeasure measure{.in_peak = peak_level(run.input),
                       .out_peak = peak_level(run.output),
                       .in_rms = rms(run.input),
                       .out_rms = rms(run.output),
                       .gate_share = gate_share(run),
                       .identical = same_bits(run.input, run.output)};
  for (const float sample : run.output) {
    measure.over_one += std::abs(sample) > 1;
    measure.overflow_16bit += overflows_16bit(sample);
  }
  // Moved last, as the output figures above are read from it.
  measure.output = std::move(run.output);
  return measure;
}

GateShares Harness::gate_shares(const BlockParams& params, const GateParams& rule,
                                const Signal& signal) const {
  const ChainRun run = run_chain(params, signal);
  const auto by_rule = [&rule, hold = 0](const BlockResult& block) mutable {
    const bool qualifies = block.vad >= rule.gate_vad && block.out_peak >= rule.gate_level;
    // A qualifying block sets the hold to 25 and each other one takes 1 off, so the gate stays
    // open for that block and the next 24.
    hold = qualifies ? 25 : std::max(hold - 1, 0);
    return hold > 0;
  };
  return {.chain = gate_share(run), .rule = open_share(run, by_rule)};
}

// A NaN sample makes the result NaN; check_absurd_settings relies on that.
float rms(std::span<const float> samples) {
  float sum = 0;
  for (const float sample : samples) sum += sample * sample;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<float>(samples.size()));
}

float decibels(float amplitude_ratio) { return 20 * std::log10(amplitude_ratio); }

// Compares bits, not values: 0.0 and -0.0 differ, and a NaN matches one with the same bits. Spans
// of unequal length never match.
bool same_bits(std::span<const float> a, std::span<const float> b) {
  return std::ranges::equal(a, b, [](float x, float y) {
    return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
  });
}

}  // namespace orvella::verify
