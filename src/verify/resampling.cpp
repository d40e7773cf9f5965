// Speech that arrives at another rate must leave the chain as it would have at 48000 Hz.
#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "resample/resampler.h"
#include "verify/checks.h"

namespace orvella::verify {
namespace {

constexpr std::size_t kSeconds = 4;
constexpr std::size_t kLength = kSeconds * kSecond;
constexpr float kResidualLimitDb = -80;
constexpr float kLevelLimitDb = 0.1f;
// A share of blocks: 0.01 is one percentage point.
constexpr float kGateLimit = 0.01f;
// As a share of the lower of the two rates.
constexpr double kPassBandEdge = 0.42158659538900883;

// At 96000 Hz it carries a 30 kHz tone, which the conversion must remove rather than fold down.
Signal speech_at(std::uint32_t rate) {
  if (rate != 96000) return speech_samples(rate, 0, 0, kSeconds * rate);
  Signal signal(kSeconds * rate);
  for (std::size_t n = 0; n < signal.size(); ++n) {
    const double t = static_cast<double>(n) / rate;
    // Unshifted folding would put 30 kHz at 18 kHz in a 48000 Hz signal. The envelope keeps the
    // whistle silent wherever the speech is.
    const double whistle = 0.1 * std::sin(2 * std::numbers::pi * 30000 * t) * speech_envelope(t);
    signal[n] = static_cast<float>(speech_signal(t) + whistle);
  }
  return signal;
}

// The inner floor avoids dividing by a silent reference, the outer one keeps the logarithm finite
// for a silent level.
float relative_db(float level, float reference) {
  return decibels(std::max(level / std::max(reference, 1e-12f), 1e-12f));
}

// Subtracts speech computed directly at 48000 Hz from the converted sound. The delay, counted in
// output samples, shifts the time of the computed speech, so fractions of a sample line up too.
// That speech has no whistle, so whatever is left of the 30 kHz tone counts as residual. Samples
// beyond kLength are ignored.
float residual_db(const Signal& converted, double delay) {
  const Signal ideal =
      speech_samples(kOutputRate, delay / kOutputRate, 0, std::min(converted.size(), kLength));
  return relative_db(rms(mixed(scaled(ideal, -1), converted)), rms(ideal));
}

struct RateVerdict {
  std::string line;
  bool passed = false;
};

// Feeds the speech through a resampler sample by sample, then compares the result with the ideal
// waveform and with what the chain made of the direct 48000 Hz version. If no resampler can be
// made, `passed` keeps its default of false.
RateVerdict judge_rate(const Harness& harness, std::uint32_t rate, const ChainMeasure& direct) {
  auto made = resampler_new(rate);
  if (!made || !*made) return {fmt::format("{} Hz: 변환기를 만들지 못함", rate)};
  Resampler& resampler = **made;

  Signal converted;
  for (const float sample : speech_at(rate)) {
    // The callback appends however many outputs a push yields, since inputs and outputs do not
    // pair up one to one.
    resampler.push_sample(sample, [&](float out) { converted.push_back(out); });
  }
  // Four seconds are 192000 samples, and one more or one fewer is accepted.
  const bool count_right = converted.size() + 1 >= kLength && converted.size() <= kLength + 1;
  const float residual = residual_db(converted, resampler.delay());
  const ChainMeasure m = harness.measure_chain(kDefaults, converted);
  const float level = relative_db(m.out_rms, direct.out_rms);
  const float gate = m.gate_share - direct.gate_share;
  return {fmt::format(
              "{} Hz(비율 {}/{} · {}탭 · 지연 {:.2f} ms · 통과 대역 끝 {:.1f} kHz): 변환 잔여 "
              "{:.1f} dB · 수준 차이 {:+.3f} dB · 게이트 열림 {:.2f}%(차이 {:+.2f} %p) · 개수 {}",
              rate, resampler.up(), resampler.down(), resampler.taps_per_phase(),
              resampler.delay() * 1000 / kOutputRate,
              std::min(rate, kOutputRate) * kPassBandEdge / 1000, residual, level,
              m.gate_share * 100, gate * 100, count_right ? "맞음" : "틀림"),
          count_right && residual <= kResidualLimitDb && std::abs(level) <= kLevelLimitDb &&
              std::abs(gate) <= kGateLimit};
}

}  // namespace

// The direct measurement comes first because each rate is judged against it. A rate that fails
// does not stop the loop, so the report has a line for each of the three.
VerifyCheck check_resampling(const Harness& harness) {
  const ChainMeasure direct = harness.measure_chain(kDefaults, speech_at(kOutputRate));
  // The speech fills 2.52 of 4 seconds, a share of 0.63. A gate that hardly ever moved would make
  // the comparison of gate shares meaningless, so that fails the check by itself.
  const bool works_gate = direct.gate_share >= 0.55f && direct.gate_share <= 0.8f;
  VerifyCheck check{
      "입력 형식 바꾸기 — 44100·16000·96000 Hz 로 들어온 말소리를 48000 Hz 로 바꿔도 사슬 결과가 "
      "같다",
      "48000 Hz 가 아닌 마이크의 소리를 바꾸는 과정(resample)이 소리를 바꿨다 — 필터·개수·지연을 "
      "볼 것. 막는 대역은 96000 Hz 줄에 얹은 30 kHz 음(48000 Hz 로 바꾸면 없어져야 할 소리)으로 "
      "본다 — 그 줄만 나쁘면 접힘 막기(차단·감쇠)."
      " 거울상(올림 변환)은 별도의 자동 시험이 판정한다."
      " 48000 Hz 마이크는 이 길을 지나지 않는다",
      fmt::format("48000 Hz 로 바로 뽑은 같은 소리: 게이트 열림 {:.2f}%{} · 문턱 = 변환 잔여 ≤ "
                  "{:.0f} dB · 수준 차이 ≤ {:.1f} dB · 게이트 차이 ≤ {:.1f} %p",
                  direct.gate_share * 100,
                  works_gate ? "" : " ⛔(55~80 % 밖 — 시험 소리가 게이트를 열고 닫지 못한다)",
                  kResidualLimitDb, kLevelLimitDb, kGateLimit * 100),
      works_gate};
  for (const std::uint32_t rate : {44100, 16000, 96000}) {
    const RateVerdict verdict = judge_rate(harness, rate, direct);
    check.detail += "\n" + verdict.line;
    check.passed &= verdict.passed;
  }
  return check;
}

}  // namespace orvella::verify
