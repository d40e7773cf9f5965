// How much suppression takes from speech, which is what MAKEUP_DB has to give back.
#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "verify/checks.h"

namespace orvella::verify {
namespace {

// The check's name promises this range, but only the compiler enforces it.
static_assert(0 <= MAKEUP_DB && MAKEUP_DB <= 6);

constexpr std::size_t kLength = 4 * kSecond;

// The first lag at which the output best matches half a second of the source.
std::size_t find_delay(const Signal& source, const Signal& output) {
  const float* window = &source[kSecond];
  std::size_t delay = 0;
  float best = -std::numeric_limits<float>::infinity();
  // Tries lags up to 1200 samples, 25 ms. The output must hold 1.5 seconds plus that lag, which
  // kLength allows.
  for (std::size_t lag = 0; lag <= 1200; ++lag) {
    const float match =
        std::inner_product(window, window + kSecond / 2, &output[kSecond + lag], 0.0f);
    if (match > best) {
      best = match;
      delay = lag;
    }
  }
  return delay;
}

// Sums over the voiced blocks after the first second, with the output's delay taken out.
struct VoicedSums {
  // vad is indexed by the source block, while the output is read delay samples later. source must
  // be at least as long as the run's blocks.
  VoicedSums(const Signal& source, const ChainRun& run, std::size_t delay) {
    for (std::size_t k = kSecond / kBlockSamples; k < run.blocks.size(); ++k) {
      if (!(run.blocks[k].vad > 0.5f)) continue;
      const std::size_t end = (k + 1) * kBlockSamples;
      // Later blocks reach further still, so the loop ends here instead of skipping one.
      if (end + delay > run.output.size()) break;
      for (std::size_t i = end - kBlockSamples; i < end; ++i) {
        const double in = source[i];
        const double out = run.output[i + delay];
        source_energy += in * in;
        output_energy += out * out;
        product += in * out;
      }
      ++blocks;
    }
  }

  double energy_gain_db() const {
    if (source_energy > 0 && output_energy > 0)
      return 10 * std::log10(output_energy / source_energy);
    // NaN fails the comparison in check_makeup_gain, so a run without voiced blocks cannot pass.
    return std::numeric_limits<double>::quiet_NaN();
  }

  // The gain of the source alone, whatever else the output holds.
  double correlated_gain_db() const {
    // Projects the output onto the source: noise unrelated to it tends to cancel in product, so a
    // voice at half level under hiss reads about -6 dB. The floor of 1e-9 equals the -180 dB given
    // for a silent source.
    return source_energy > 0 ? 20 * std::log10(std::max(product / source_energy, 1e-9)) : -180;
  }

  double source_energy = 0;
  double output_energy = 0;
  double product = 0;
  std::size_t blocks = 0;
};

// Four 80 ms bursts of hiss.
Signal consonants() {
  constexpr std::size_t kBurst = 3840;
  constexpr std::size_t kFade = 480;
  const Signal hiss = gen_band_noise(4000, 8000, 6161);
  Signal signal(kLength);
  // At 48000 samples a second the bursts start at 57000, 93000, 129000 and 165000, and hiss must
  // reach past the end of the last.
  for (std::size_t start = 57000; start + kBurst <= kLength; start += 36000) {
    const float peak = std::max(peak_level(std::span(hiss).subspan(start, kBurst)), 1e-9f);
    for (std::size_t j = 0; j < kBurst; ++j) {
      // Rises over the first 480 samples and falls over the last 480: j = 240 gives 0.5. Dividing
      // by the burst's own peak then brings each one to about 0.2, however loud the hiss was
      // there.
      const float envelope = static_cast<float>(std::min({j, kFade, kBurst - j})) / kFade;
      signal[start + j] = envelope * hiss[start + j] / peak * 0.2f;
    }
  }
  return signal;
}

Signal closer_to_voice(const Signal& clean) {
  constexpr float kMinus15Db = 0.17782794f;
  const Signal breath = gen_band_noise(2000, 6000, 2626);
  // Sets the breath's RMS 15 dB below the voice's, as 10^(-15/20) is 0.178; the max avoids
  // dividing by zero.
  const float scale = rms(clean) * kMinus15Db / std::max(rms(breath), 1e-9f);
  return mixed(mixed(clean, scaled(breath, scale)), consonants());
}

}  // namespace

VerifyCheck check_makeup_gain(const Harness& harness) {
  const Signal clean = tone(0.3f, kLength);

  const ChainRun run = harness.run_chain(kUngated, clean);
  const std::size_t delay = find_delay(run.input, run.output);
  const VoicedSums speech(run.input, run, delay);
  const double loss = -speech.energy_gain_db();
  // A loss of 2.4 dB against a makeup of 3 dB would leave +0.6 dB.
  const double net_gain = MAKEUP_DB - loss;

  const ChainRun noisy =
      harness.run_chain(kUngated, mixed(clean, seeded_noise(999, 0.08f, kLength)));
  // The chain heard voice and hiss, but the clean voice is the source here, so that the correlated
  // gain follows the voice alone.
  const VoicedSums in_hiss(clean, noisy, find_delay(clean, noisy.output));

  const ChainRun real = harness.run_chain(kUngated, closer_to_voice(clean));
  const std::size_t real_delay = find_delay(real.input, real.output);
  const VoicedSums whole(real.input, real, real_delay);
  // Uses the same run and delay as whole, so both cover the same blocks and one count serves both
  // in the detail.
  const VoicedSums harmonics(clean, real, real_delay);

  // Only the clean run decides; the other two are for information. At least 50 voiced blocks are
  // required, so that the loss does not rest on a handful.
  return {
      "D14 보정 이득 — 실측 깎임과 MAKEUP_DB 차이 ≤ 1.5 dB · 0 ≤ MAKEUP_DB ≤ 6",
      "보정이 실측과 어긋나면 100% 가 직결과 달라진다(X9). engine 의 MAKEUP_DB 를 실측값(0.5 dB "
      "반올림)으로 다시 맞출 것",
      fmt::format("잡음제거가 말소리를 깎는 양 = {:.2f} dB · MAKEUP_DB = {:.1f} dB · 보정 후 직결 "
                  "대비 {:+.2f} dB (설계 판정 ±1 dB {}) · VAD>0.5 프레임 {}개 · 엔진 지연 {} 샘플\n"
                  "참고(판정 아님) ①: 말소리+잡음(hiss 0.08) 조건의 말소리 성분 이득(상관 "
                  "기준·보정 제외) = {:+.2f} dB ({}프레임)\n"
                  "참고(판정 아님) ②: 실제 음성 근사(배음 + 2~6 kHz 성분 −15 dB + 자음 4개) — 깎는 "
                  "양(에너지 기준) = {:.2f} dB · 배음 성분 이득(상관 기준·보정 제외) = {:+.2f} dB "
                  "({}프레임)",
                  loss, MAKEUP_DB, net_gain, std::abs(net_gain) <= 1 ? "안" : "밖", speech.blocks,
                  delay, in_hiss.correlated_gain_db(), in_hiss.blocks, -whole.energy_gain_db(),
                  harmonics.correlated_gain_db(), whole.blocks),
      speech.blocks >= 50 && std::abs(net_gain) <= 1.5};
}

}  // namespace orvella::verify
