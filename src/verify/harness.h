// Pushes a signal through a fresh chain and reads numbers off the result.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "chain/chain.h"
#include "verify/signals.h"

namespace orvella::verify {

inline constexpr BlockParams kDefaults{};
inline constexpr BlockParams kUngated{.gate = {.gate_on = false}};

// Whole blocks only.
struct ChainRun {
  Signal input;  // after sanitising and gain
  Signal output;
  std::vector<BlockResult> blocks;
};

struct ChainMeasure {
  std::uint64_t over_one = 0;
  std::uint64_t overflow_16bit = 0;
  float in_peak = 0;
  float out_peak = 0;
  float in_rms = 0;
  float out_rms = 0;
  float gate_share = 0;
  bool identical = false;
  Signal output;
};

struct GateShares {
  float chain = 0;
  float rule = 0;  // had the gate asked for voice as well as level
};

struct Harness {
  // Tests put a faulty chain here to see the checks catch it.
  std::function<decltype(process_block)> process = process_block;

  ChainRun run_chain(const BlockParams& params, const Signal& signal) const;
  ChainMeasure measure_chain(const BlockParams& params, const Signal& signal) const;
  GateShares gate_shares(const BlockParams& params, const GateParams& rule,
                         const Signal& signal) const;
};

float rms(std::span<const float> samples);
float decibels(float amplitude_ratio);
bool same_bits(std::span<const float> a, std::span<const float> b);

}  // namespace orvella::verify
