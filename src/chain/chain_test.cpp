/*
 * Feeds the chain constant blocks and checks exact samples, since gain, gate ramp and mute are all
 * plain arithmetic once the suppressor is off. The fixture keeps one ChainState through a test, so
 * the order of the feeds matters: each block starts from the hold, ramp and warm-up that the last
 * one left. The cases at the end drive to_pcm16 and the suppressor without a chain.
 */
#include "chain/chain.h"

#include <gmock/gmock.h>

#include <future>
#include <limits>
#include <numbers>

#include "allocations/counter.h"

namespace orvella {
namespace {

using testing::Each;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr BlockParams kLevelGate{.denoise_on = false};

struct Chain : testing::Test {
  BlockResult feed(float level, const BlockParams& params) {
    input.fill(level);
    return process_block(chain, input, output, params);
  }

  // Counts the first block that no longer warms, so 800 means that 799 blocks warmed. The cap ends
  // the loop with 1000 if warm-up never finishes.
  int blocks_until_warm() {
    int blocks = 1;
    while (feed(0, {}).warming && blocks < 1000) ++blocks;
    return blocks;
  }

  ChainState chain;
  Block input;
  Block output;
};

TEST_F(Chain, GainIsSoftClippedUnlessItIsUnity) {
  // 1.4 x 0.5 = 0.7 stays under the 0.85 knee, while 1.4 x -0.8 = -1.12 is bent to -0.9752. At a
  // volume of exactly 1 even 0.95 passes unbent. A NaN volume acts as 1, and a NaN or infinite
  // sample becomes 0.
  const struct {
    float volume, in, out;
  } cases[] = {{1, 0.95f, 0.95f},       {1.0001f, 0.95f, 0.9230f}, {1.4f, 0.5f, 0.7f},
               {1.4f, -0.8f, -0.9752f}, {kNan, 0.95f, 0.95f},      {1, kNan, 0},
               {1.4f, -kInfinity, 0}};
  for (const auto& c : cases) {
    const auto result =
        feed(c.in, {.volume = c.volume, .gate = {.gate_on = false}, .denoise_on = false});
    EXPECT_NEAR(output[9], c.out, 1e-4) << c.volume << " x " << c.in;
    EXPECT_EQ(result.in_peak, std::abs(output[9]));
  }
}

TEST_F(Chain, GateHoldsThenFadesAndRampsOpenAgain) {
  // The loud first block and 24 quiet ones make up the hold of 25; the 26th block is the one that
  // closes.
  for (int block = 0; block < 25; ++block) {
    ASSERT_TRUE(feed(block == 0 ? 0.5f : 0.01f, kLevelGate).gate_open) << block;
    ASSERT_EQ(output, input);
  }
  EXPECT_FALSE(feed(0.01f, kLevelGate).gate_open);
  EXPECT_EQ(output[0], 0.01f);
  // The closing block fades linearly from 1 to 0, so half way, at sample 240 of 480, 0.01 has
  // become 0.005.
  EXPECT_EQ(output[240], 0.005f);
  feed(0.01f, kLevelGate);
  EXPECT_THAT(output, Each(0.0f));

  // Switching the gate off and on does not lose where the ramp stood.
  EXPECT_TRUE(feed(0.01f, {.gate = {.gate_on = false}, .denoise_on = false}).gate_open);
  EXPECT_EQ(output, input);
  EXPECT_TRUE(feed(1, kLevelGate).gate_open);
  // The ramp had ended at 0 before the gate was switched off, so reopening climbs from there as i
  // / 480.
  EXPECT_EQ(output[0], 0);
  EXPECT_EQ(output[479], 479.0f / 480);
}

TEST_F(Chain, MuteSilencesTheSoundButNotTheMeters) {
  const auto result = feed(0.5f, {.denoise_on = false, .muted = true});
  EXPECT_THAT(output, Each(0.0f));
  EXPECT_EQ(result.out_peak, 0.5f);
  EXPECT_TRUE(result.gate_open);
}

TEST_F(Chain, WhatWasSaidWhileMutedDoesNotSoundAfterTheUnmute) {
  constexpr BlockParams kGateOff{.gate = {.gate_on = false}};
  BlockParams muted = kGateOff;
  muted.muted = true;
  // A buzzing voice at 150 Hz, its loudness swaying four times a second.
  for (int block = 0; block < 200; ++block) {
    for (std::size_t i = 0; i < input.size(); ++i) {
      const float time = static_cast<float>(block * kBlockSamples + i) / 48000;
      float voice = 0;
      for (int harmonic = 1; harmonic <= 8; ++harmonic) {
        voice += 0.08f / harmonic * std::sin(2 * std::numbers::pi_v<float> * 150 * harmonic * time);
      }
      input[i] = voice * (0.6f + 0.4f * std::sin(2 * std::numbers::pi_v<float> * 4 * time));
    }
    process_block(chain, input, output, muted);
  }
  // Five blocks are 50 ms, which covers the 40 ms or so that the suppressor hears back.
  for (int block = 0; block < kMutedEchoBlocks; ++block) {
    feed(0, kGateOff);
    EXPECT_THAT(output, Each(0.0f)) << "block " << block;
  }
  feed(0, kGateOff);
  EXPECT_LT(peak_level(output), 3.0f / 32767);
  feed(0.25f, {.gate = {.gate_on = false}, .denoise_on = false});
  EXPECT_THAT(output, Each(0.25f));
}

TEST_F(Chain, MakeUpGainFollowsOnlySuppression) {
  // A make-up gain of 0 would silence whatever it touches, so the surviving 0.5 shows that it is
  // skipped while the suppressor is off.
  chain.out_gain = 0;
  EXPECT_EQ(feed(0.5f, kLevelGate).out_peak, 0.5f);
  EXPECT_EQ(feed(0.5f, {}).out_peak, 0);
}

TEST_F(Chain, WarmUpLastsOneToEightSeconds) {
  EXPECT_EQ(blocks_until_warm(), 800);

  // A fresh state whose noise ratio is already low leaves warm-up after 100 blocks, or 1 s,
  // instead of 800.
  chain = {.ratio_avg = 0.2f};
  EXPECT_EQ(blocks_until_warm(), 100);

  chain = {};
  // One block with the suppressor off ends the warm-up, and switching it on afterwards does not
  // start it again.
  EXPECT_FALSE(feed(0, kLevelGate).warming);
  EXPECT_FALSE(feed(0, {}).warming);
}

TEST_F(Chain, AllocatesNothing) {
  EXPECT_EQ(count_allocations([&] { feed(0.9f, {.volume = 1.4f}); }), 0u);
  // Making a suppressor allocates, which proves that the counter sees allocations and that the 0
  // above means something.
  EXPECT_GT(count_allocations([&] { chain = {}; }), 0u);
}

TEST(Pcm16, ClampsAndTruncates) {
  EXPECT_EQ(to_pcm16(2), 32767);
  EXPECT_EQ(to_pcm16(-kInfinity), -32767);
  // -0.5 x 32767 = -16383.5, which loses its fraction instead of rounding away from zero.
  EXPECT_EQ(to_pcm16(-0.5f), -16383);
  EXPECT_EQ(to_pcm16(kNan), 0);
}

TEST(Denoiser, FlushesDenormalsOnlyWhileItRuns) {
  DenoiseFn denoise = new_denoiser();
  Block faint;
  Block output;
  // Even after scaling by 32768 these samples stay denormal, about 6.6e-39, so the library reads
  // them as zeros.
  for (std::size_t i = 0; i < faint.size(); ++i) faint[i] = 2e-43f * std::sin(0.3f * i);
  for (int frame = 0; frame < 3; ++frame) denoise(faint, output);
  EXPECT_THAT(output, Each(0.0f));
  // If the processor mode were not restored, this comparison would take the denormals for zero as
  // well.
  EXPECT_GT(peak_level(faint), 0);
}

TEST(Denoiser, TwoOnTwoThreadsDoNotDisturbEachOther) {
  const auto run = [] {
    DenoiseFn denoise = new_denoiser();
    Block block;
    for (int frame = 0; frame < 30; ++frame) {
      for (std::size_t i = 0; i < block.size(); ++i) block[i] = 0.3f * std::sin(0.03f * i + frame);
      denoise(block, block);
    }
    return block;
  };
  auto first = std::async(std::launch::async, run);
  auto second = std::async(std::launch::async, run);
  const Block one = first.get();
  const Block other = second.get();
  EXPECT_GT(peak_level(one), 0);
  EXPECT_EQ(one, other);
  // A third run with no rival gives the reference: two threads that disturbed each other in the
  // same way would still differ from it.
  EXPECT_EQ(one, run());
}

}  // namespace
}  // namespace orvella
