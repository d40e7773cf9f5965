// What the soft clip does at the top of the volume scale.
#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "config/app_config.h"
#include "verify/checks.h"

namespace orvella::verify {
namespace {

// The smallest level that the soft clip changes.
float find_knee() {
  float low = 0;
  float high = 1;
  // Bisection: low stays at a level that soft_clip leaves alone and high moves down to ones it
  // changes, which works only with a single switch-over between 0 and 1. Sixty halvings go past
  // float precision, so the two end as neighbours.
  for (int round = 0; round < 60; ++round) {
    const float middle = (high + low) * 0.5f;
    (soft_clip(middle) != middle ? high : low) = middle;
  }
  return high;
}

struct Limiting {
  float touched_percent = 0;
  float deepest_db = 0;
};

Limiting limiting_of(const Signal& signal) {
  float touched = 0;
  float deepest = 0;
  for (const float sample : signal) {
    const float wanted = sample * kMaxVolume;
    const float got = soft_clip(wanted);
    // Equal samples count as untouched. Zeros drop out here too, before the division by wanted,
    // provided soft_clip leaves 0 alone.
    if (got == wanted) continue;
    ++touched;
    deepest = std::min(deepest, decibels(std::abs(got / wanted)));
  }
  // The signal must not be empty, as its size is the divisor.
  return {touched * 100 / static_cast<float>(signal.size()), deepest};
}

}  // namespace

VerifyCheck check_limiter() {
  const float knee = find_knee();
  // The knee is a level after gain, so this is the input level where limiting starts. The expected
  // -4.3 dBFS is about 0.61, which puts the knee near 0.85.
  const float threshold = knee / kMaxVolume;
  const float peak = soft_clip(kMaxVolume);
  const float compression = decibels(peak / kMaxVolume);
  // The sine and the slam are only reported; the verdict needs just the speech to stay untouched.
  const Limiting loud = limiting_of(sine(220, 0.95f, 2 * kSecond));
  const Limiting slam = limiting_of(door_slam());
  const Limiting speech = limiting_of(tone(0.3f, 2 * kSecond));
  return {
      "D18 참고 — 눈금 100%(배수 1.4)에서 리미터가 하는 일 (판정이 아니라 «숫자»다)",
      "보고-r6-d.md 에 적은 계산값(−4.3 dBFS · −2.9 dB)과 코드가 어긋났거나, 보통 말소리(피크 "
      "0.30)까지 리미터가 건드리고 있다",
      fmt::format(
          "개입 문턱: 입력 {:+.1f} dBFS 위 (임계 {:.3f} ÷ 배수 {:.1f} = {:.3f}) — 배수 1.0 "
          "이었다면 {:+.1f} dBFS\n"
          "풀스케일 사인(피크 1.0): 나가는 피크 {:.4f} = «원하던 1.4배» 대비 {:+.2f} dB 압축\n"
          "픽스처별 «건드린 표본 · 최대 압축»: 큰 소리(220 Hz 0.95) {:.1f}% · {:+.2f} dB │ 문 쾅 "
          "{:.1f}% · {:+.2f} dB │ 보통 말소리(피크 0.30) {:.1f}% · {:+.2f} dB\n"
          "⛔참고 숫자다(판정 아님) — D18(눈금 100 % = 배수 1.4)은 대표 확정이라 되돌리지 않는다",
          decibels(threshold), knee, kMaxVolume, threshold, decibels(knee), peak, compression,
          loud.touched_percent, loud.deepest_db, slam.touched_percent, slam.deepest_db,
          speech.touched_percent, speech.deepest_db),
      std::abs(decibels(threshold) + 4.3f) < 0.1f && std::abs(compression + 2.9f) < 0.1f &&
          speech.touched_percent == 0};
}

}  // namespace orvella::verify
