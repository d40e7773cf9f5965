/*
 * Tests the self-test from both sides: the real chain must pass, and chains broken on purpose must
 * fail. A Harness built from a lambda puts the broken chain in place of the real one, and
 * failed_checks gives the positions of the checks that noticed. The remaining tests pin the
 * report's layout and the recipes of some signals.
 */
#include "verify/verify.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace orvella::verify {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsSupersetOf;

// Keeps a reference, so `report` must outlive the returned function.
PrintLine append_to(std::string& report) {
  return [&report](std::string_view line) { report.append(line).append("\n"); };
}

// Numbered from 1, in the order of the report.
std::vector<int> failed_checks(const Harness& harness) {
  std::vector<int> failed;
  int number = 0;
  for (const VerifyCheck& check : run_checks(harness)) {
    ++number;
    if (!check.passed) failed.push_back(number);
  }
  return failed;
}

TEST(SelfTest, TheRealChainPassesEveryCheck) {
  std::string report;
  EXPECT_EQ(run_verify(append_to(report)), 0u) << report;
  // Adding or removing a check changes this count, and may shift the numbers expected below.
  EXPECT_THAT(report, HasSubstr("\n  23건 중 23건 통과, 0건 실패\n"));
  EXPECT_THAT(report, HasSubstr("\n       44100 Hz(비율 160/147 · 64탭 · 지연 0.73 ms"));
  EXPECT_THAT(report, EndsWith("(4층 ④ 청취 게이트).\n\n"));
}

TEST(SelfTest, CatchesAChainThatOnlyAddsToTheSound) {
  const Harness leaky{[](ChainState&, BlockSpan in, BlockSpan out, const BlockParams& params) {
    std::ranges::transform(in, out.begin(), [&](float x) { return x * params.volume + 0.001f; });
    return BlockResult{.gate_open = true};
  }};
  // An exact list: the checks not named here must still pass with this chain.
  EXPECT_THAT(failed_checks(leaky),
              ElementsAre(1, 3, 4, 6, 7, 8, 9, 11, 12, 13, 15, 16, 17, 19, 20, 21, 22));
}

TEST(SelfTest, CatchesAChainThatSwallowsSpeech) {
  const Harness deaf{[](ChainState&, BlockSpan, BlockSpan out, const BlockParams&) {
    std::ranges::fill(out, 0.0f);
    return BlockResult{};
  }};
  // Only these three are required; others may fail too.
  EXPECT_THAT(failed_checks(deaf), IsSupersetOf({10, 14, 18}));
}

TEST(SelfTest, TheReferenceChainNoticesOneBit) {
  const Harness nudged{
      [](ChainState& chain, BlockSpan in, BlockSpan out, const BlockParams& params) {
        const BlockResult result = process_block(chain, in, out, params);
        // Raises one sample of one block to the next float, the smallest change there is.
        if (chain.blocks == 50) out[7] = std::nextafter(out[7], 2.0f);
        return result;
      }};
  EXPECT_FALSE(check_reference_chain(nudged).passed);
}

TEST(SelfTest, OnlyAFailedCheckShowsItsReason) {
  const VerifyCheck checks[] = {{"one", "unseen", "fine", true},
                                {"two", "why", "a\n-nan dB", false}};
  std::string report;
  EXPECT_EQ(report_checks(checks, append_to(report)), 1u);
  // Pins the text from banner to banner, so the passing check's "unseen" cannot slip in. It also
  // covers a detail of two lines and the spelling of NaN.
  EXPECT_THAT(
      report,
      HasSubstr(
          "═\n\n[통과] one\n       fine\n[실패] two\n       a\n       NaN dB\n       ⛔ why\n\n─"));
  EXPECT_THAT(report, HasSubstr("\n  2건 중 1건 통과, 1건 실패\n"));
  EXPECT_THAT(report, EndsWith("─\n"));
}

TEST(Signals, FollowTheirRecipes) {
  std::uint32_t state = 1;
  white_noise(state, 1, 1);
  // From 1, the left shift by 13 gives 8193, the right shift changes nothing, and the left shift
  // by 5 gives 270369.
  EXPECT_EQ(state, 270369u);
  const Signal clicks = gen_typing_clicks(1, 7300);
  // One whole click of 300 samples and the first 100 of the next, which starts at 7200; everything
  // else is exactly 0.
  EXPECT_EQ(std::ranges::count(clicks, 0.0f), 7300 - 300 - 100);
  EXPECT_EQ(gen_band_noise(2000, 6000, 2626), gen_band_noise(2000, 6000, 2627));
}

}  // namespace
}  // namespace orvella::verify
