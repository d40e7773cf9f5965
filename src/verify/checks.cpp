/*
 * Measures the audio chain on synthetic signals and turns each result into a verdict: a name, what
 * a failure means, the measured numbers and a pass flag. The checks that take a Harness pick
 * settings and a signal, let it run them through a fresh chain, and judge the peak, RMS, clipping
 * or gate figures that come back, so no chain state passes from one check to the next. The volume
 * scale and the program names are tested by calling their functions directly. run_checks gathers
 * the verdicts in report order.
 */
#include "verify/checks.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/summary.h"
#include "base/text.h"
#include "config/app_config.h"

namespace orvella::verify {
namespace {

// Neither suppression nor gate.
constexpr BlockParams plain(float volume = 1) {
  return {.volume = volume, .gate = {.gate_on = false}, .denoise_on = false};
}

// These two follow the volume slider of the pages.
float gain_from_scale(float scale) {
  // Clamping comes before scaling, so a slider value outside 0 to 100 lands on an end; NaN and
  // infinity give the full kMaxVolume, not silence.
  return std::isfinite(scale) ? std::clamp(scale, 0.0f, 100.0f) / 100 * kMaxVolume : kMaxVolume;
}

float scale_from_gain(float gain) {
  // Rounds to a whole percent, so the trip back is not exact: with a maximum of 1.4, gain 1 is
  // 71.43, shown as 71, and 71 gives 0.994.
  return std::isfinite(gain) ? std::round(std::clamp(gain, 0.0f, kMaxVolume) / kMaxVolume * 100)
                             : 100;
}

float migrated_volume(float stored) {
  AppConfig config = config_default();
  config.schema = 2;
  config.volume = stored;
  migrate_config(config);
  return config.volume;
}

// Both levels are RMS values of the chain's output. share is the part removed: 0.20 falling to
// 0.05 gives 0.75, and a louder result makes it negative.
struct Reduction {
  float before;
  float after;
  float share;
};

// The first second is left out, as the suppressor is still adapting.
Reduction reduction(const Harness& harness, const BlockParams& params, const Signal& signal) {
  const auto settled_rms = [&](const BlockParams& settings) {
    const Signal output = harness.run_chain(settings, signal).output;
    return rms(std::span(output).subspan(std::min(kSecond, output.size())));
  };
  // The reference is the same signal through the chain with gate and suppression off, not the raw
  // signal, so both levels are read at the same point.
  const float before = settled_rms(plain());
  const float after = settled_rms(params);
  // Silence counts as no reduction, which avoids dividing by zero and fails the callers, whose
  // limits are all above 0.
  return {before, after, before > 0 ? 1 - after / before : 0};
}

std::string describe_clipping(const ChainMeasure& m) {
  return fmt::format("1.0초과={} 16bit넘침={} 출력피크={:.4f}", m.over_one, m.overflow_16bit,
                     m.out_peak);
}

std::string describe_gate(const ChainMeasure& m) {
  return fmt::format("게이트 열린 비율={:.1f}%", m.gate_share * 100);
}

// identical compares the output with the input as recorded after gain, so it cannot show a wrong
// gain. The volume must also be exactly 1 before equal bits mean an untouched sound.
VerifyCheck check_untouched(const Harness& harness) {
  constexpr BlockParams params = plain();
  const auto m = harness.measure_chain(params, tone(0.3f, 2 * kSecond));
  return {"손대지 않음(배수 1.0 = 눈금 71%·잡음제거off·게이트off)",
          "이 조합에서 입출력이 다르면 개편 이전 소리와 달라졌다는 뜻이다. ⚠«눈금 100%»가 아니다 — "
          "그건 배수 1.4 다(D18)",
          fmt::format("배수={:.3f}(눈금 {:.0f}%) 비트 동일={} 입력피크={:.4f} 출력피크={:.4f}",
                      params.volume, scale_from_gain(params.volume), m.identical, m.in_peak,
                      m.out_peak),
          params.volume == 1 && m.identical};
}

// Exact equality works here: 100 / 100 is exactly 1, so the top is kMaxVolume itself, and the
// slider value is already rounded. Of the three stored volumes only 1.0 may move, to 1.4; 0.5 and
// 1.4 have to come through as they were.
VerifyCheck check_volume_scale() {
  const float top = gain_from_scale(100);
  const float bottom = gain_from_scale(0);
  const float unity = scale_from_gain(1);
  const float old_top = migrated_volume(1);
  const float chosen = migrated_volume(0.5f);
  const float new_top = migrated_volume(1.4f);
  return {"D18 볼륨 눈금 — 눈금 100%=배수 1.4 · 배수 1.0=눈금 71% · 옛 설정 1.0→1.4",
          "화면 눈금과 엔진 배수가 어긋나면 슬라이더가 거짓말을 한다. 마이그레이션이 «사용자가 "
          "고른 크기»를 바꿔도 안 된다",
          fmt::format("눈금100%→배수 {:.3f} · 눈금0%→배수 {:.3f} · 배수1.0→눈금 {:.0f}% · "
                      "마이그레이션 1.0→{:.1f} · 0.5→{:.1f} · 1.4→{:.1f}",
                      top, bottom, unity, old_top, chosen, new_top),
          top == 1.4f && bottom == 0 && unity == 71 && old_top == 1.4f && chosen == 0.5f &&
              new_top == 1.4f};
}

// No tolerance and no settling time: the peak covers the whole run, so the suppressor's start-up
// has to be silent too.
VerifyCheck check_silence(const Harness& harness) {
  const auto m = harness.measure_chain(kDefaults, Signal(2 * kSecond));
  return {"무음이 들어오면 무음이 나간다",
          "무음에서 소리가 새면 잡음제거가 없는 소리를 만들어내고 있다",
          fmt::format("출력피크={:.6f}", m.out_peak), m.out_peak == 0};
}

// At the top volume the sine would reach 0.95 * 1.4 = 1.33, so the limiter has to act. over_one
// counts float samples beyond full scale, overflow_16bit those that wrap when converted.
VerifyCheck check_loud_sound(const Harness& harness) {
  const auto m = harness.measure_chain(plain(kMaxVolume), sine(220, 0.95f, 2 * kSecond));
  return {"볼륨 눈금 100%(배수 1.4) + 큰 소리 → 찌그러지지 않는다",
          "리미터가 없으면 여기서 소리가 깨진다", describe_clipping(m),
          m.over_one == 0 && m.overflow_16bit == 0 && m.out_peak <= 1};
}

VerifyCheck check_door_slam(const Harness& harness) {
  const auto m = harness.measure_chain(plain(kMaxVolume), door_slam());
  return {"갑자기 큰 소리(문 쾅) → 찌그러지지 않는다",
          "게임 중 흔한 상황이다. 여기서 깨지면 상대 귀가 아프다", describe_clipping(m),
          m.over_one == 0 && m.overflow_16bit == 0};
}

VerifyCheck check_mute(const Harness& harness) {
  const auto m = harness.measure_chain({.muted = true}, tone(0.5f, 2 * kSecond));
  return {"음소거 중에는 아무 소리도 안 나간다",
          "음소거가 새면 «껐다고 믿는데 들리는» 최악의 사고다",
          fmt::format("출력피크={:.8f}", m.out_peak), m.out_peak == 0};
}

// Gate and suppression are off, so that the volume alone has to bring about the silence.
VerifyCheck check_zero_volume(const Harness& harness) {
  const auto m = harness.measure_chain(plain(0), tone(0.5f, 2 * kSecond));
  return {"볼륨 눈금 0%(배수 0) → 소리 없음",
          "0으로 내렸는데 들리면 슬라이더가 거짓말을 하는 것이다",
          fmt::format("출력피크={:.8f}", m.out_peak), m.out_peak == 0};
}

VerifyCheck check_gate_at_top(const Harness& harness) {
  const auto m =
      harness.measure_chain({.gate = {.gate_vad = 1, .gate_level = 1}}, tone(0.3f, 2 * kSecond));
  return {"게이트를 끝까지 올리면 아무것도 안 넘는다",
          "슬라이더 끝이 실제로 «전부 차단»이어야 사용자가 감을 잡는다", describe_gate(m),
          m.gate_share == 0};
}

VerifyCheck check_gate_at_bottom(const Harness& harness) {
  const auto m =
      harness.measure_chain({.gate = {.gate_vad = 0, .gate_level = 0}}, tone(0.3f, 2 * kSecond));
  return {"게이트를 끝까지 내리면 다 넘는다", "반대쪽 끝도 예측 가능해야 한다", describe_gate(m),
          m.gate_share > 0.95f};
}

VerifyCheck check_absurd_settings(const Harness& harness) {
  using Limits = std::numeric_limits<float>;
  // The verdict asks only for finite output under these values, not for a certain loudness.
  const BlockParams params{.volume = Limits::quiet_NaN(),
                           .gate = {.gate_vad = Limits::infinity(), .gate_level = -1}};
  const auto m = harness.measure_chain(params, tone(0.3f, 2 * kSecond));
  // The peak skips NaN samples, so the RMS has to vouch for those.
  const bool finite = std::isfinite(m.out_peak) && std::isfinite(m.out_rms);
  return {"이상한 설정값(NaN·무한대)에도 죽지 않는다",
          "설정 파일을 손으로 고치는 사용자가 있다. 앱이 죽으면 안 된다",
          fmt::format("출력피크={:.4f}(유한={})", m.out_peak, finite), finite};
}

// kUngated turns the gate off, so a closing gate cannot pass for suppression. baseline is a
// fraction that the share must exceed: 0.5 asks for more than half the RMS to go.
VerifyCheck check_suppression(const Harness& harness, std::string name, std::string_view fixture,
                              const Signal& noise, float baseline) {
  const auto r = reduction(harness, kUngated, noise);
  return {
      std::move(name),
      "켜도 안 줄면 기능이 죽은 것이다. ★기준선은 «회귀 감시»용이지 «좋은 소리»의 증거가 아니다",
      fmt::format("{}: {:.0f}% 감소 (기준선 {:.0f}% · 끔 RMS={:.4f} → 켬 RMS={:.4f})", fixture,
                  r.share * 100, baseline * 100, r.before, r.after),
      r.share > baseline};
}

VerifyCheck check_speech_survives(const Harness& harness) {
  const auto m = harness.measure_chain(
      kUngated, mixed(tone(0.35f, 2 * kSecond), seeded_noise(999, 0.08f, 2 * kSecond)));
  // in_rms is read after gain, so the volume setting does not count as loss. It includes the
  // noise, whose removal lowers the ratio too, hence a floor well below 1. Silent input gives 0
  // and fails.
  const float ratio = m.in_rms > 0 ? m.out_rms / m.in_rms : 0;
  return {
      "말소리는 살아남는다",
      "잡음을 지우면서 목소리까지 지우면 «당신의 목소리가 그대로»가 거짓말이 된다",
      fmt::format("출력/입력 RMS = {:.2f} (입력={:.4f} 출력={:.4f})", ratio, m.in_rms, m.out_rms),
      ratio > 0.35f};
}

// Runs with kDefaults, so blocks that the gate shuts count towards the reduction, unlike in
// check_suppression.
VerifyCheck check_typing_reduced(const Harness& harness) {
  const auto r = reduction(harness, kDefaults, gen_typing_clicks(0.5f, 6 * kSecond));
  return {"타자 소리를 크게 줄인다 (기본 설정)",
          "«키보드·마우스 등 잡음이 줄어듭니다»가 화면에 적힌 약속이다. 지금보다 나빠지면 안 된다",
          fmt::format("{:.0f}% 감소 (그대로 RMS={:.4f} → 기본설정 RMS={:.4f})", r.share * 100,
                      r.before, r.after),
          r.share > 0.6f};
}

// Unlike reduction(), this counts the first second as well, so the limit of 5% has to cover blocks
// opened while the suppressor adapts.
VerifyCheck check_fan_stays_out(const Harness& harness) {
  const auto m = harness.measure_chain(kDefaults, gen_fan_hum(0.25f, 4 * kSecond));
  return {"팬 소리만으로는 게이트가 안 열린다 (기본 설정)",
          "★D1·D2 의 핵심 — 잡음이 기준선에 닿으면 «걸러진다»가 화면에 안 보인다",
          fmt::format("게이트 열린 비율={:.1f}% · 나가는 소리 피크={:.5f}", m.gate_share * 100,
                      m.out_peak),
          m.gate_share < 0.05f};
}

// Judges the peak, not the RMS, so one loud click anywhere in the run is enough to fail.
VerifyCheck check_typing_peak(const Harness& harness) {
  const auto m = harness.measure_chain(kDefaults, gen_typing_clicks(0.5f, 4 * kSecond));
  return {"타자 소리가 «덜» 나간다 (기본 설정) — 회귀 감시",
          "★완전히 안 나가는 것이 아니다. 지금보다 나빠지면 안 된다는 뜻일 뿐",
          fmt::format("나가는 소리 피크={:.4f} · 게이트 열린 비율={:.1f}% · ⚠기준선 0.03 을 넘는다 "
                      "→ 막대는 여전히 움직인다(V4 판정)",
                      m.out_peak, m.gate_share * 100),
          m.out_peak < 0.35f};
}

VerifyCheck check_speech_not_cut(const Harness& harness) {
  const auto m = harness.measure_chain(kDefaults, tone(0.4f, 2 * kSecond));
  return {"말하는 동안 게이트가 안 끊긴다",
          "★DF3 를 제품 불가로 판정한 결함이 정확히 이것이다(2026-06 A/B)", describe_gate(m),
          m.gate_share > 0.85f};
}

VerifyCheck check_gate_on_level_alone(const Harness& harness) {
  constexpr BlockParams params{.denoise_on = false};
  const auto fan = harness.gate_shares(params, params.gate, gen_fan_hum(0.25f, 4 * kSecond));
  const auto keys = harness.gate_shares(params, params.gate, gen_typing_clicks(0.5f, 4 * kSecond));
  const auto speech = harness.measure_chain(params, tone(0.3f, 4 * kSecond));
  const auto quiet = harness.measure_chain(params, gen_fan_hum(0.01f, 4 * kSecond));
  return {"N11 — AI 잡음 제거 끔 + 게이트 켬 = 게이트는 소리 크기만으로 연다",
          "AI 를 꺼도 게이트가 AI 판단으로 소리를 지우면 «꺼도 켠 것처럼» 들린다(K10). 반대로 "
          "기준보다 작은 소리까지 열리면 게이트가 죽은 것이다",
          fmt::format("게이트 열린 비율 — 팬 소리(세기 0.25 · 말소리 아님): {:.1f}% (옛 규칙 = AI "
                      "판단이었다면 {:.1f}%) · 타건(세기 0.5): {:.1f}% (옛 {:.1f}%) · 말소리: "
                      "{:.1f}% · 작은 소리(피크 {:.4f} < 기준 0.03): {:.1f}%\n"
                      "바뀌는 조합은 «AI 끔 + 게이트 켬»뿐 — AI 켬 = 「옛 사슬 참조 관문」(비트) · "
                      "AI 끔 + 게이트 끔 = 「손대지 않음」(비트)",
                      fan.chain * 100, fan.rule * 100, keys.chain * 100, keys.rule * 100,
                      speech.gate_share * 100, quiet.in_peak, quiet.gate_share * 100),
          fan.chain > 0.9f && fan.rule < 0.1f && keys.chain > 0.9f && speech.gate_share > 0.85f &&
              quiet.gate_share == 0};
}

VerifyCheck check_program_names() {
  const std::string names[] = {"마이크 (Realtek(R) Audio) <&\"'>", std::string(300, 'A'), "",
                               "디스코드"};
  // A missing summary becomes empty text and fails the search. The search uses the full summary;
  // only the detail is cut to 60 bytes, as one name has 300 letters.
  const std::string summary = summarize_names(names).value_or("");
  return {"프로그램 이름이 이상해도 요약이 깨지지 않는다",
          "이름은 «남의 글자»다. 특수문자·아주 긴 이름·빈 이름이 들어온다",
          fmt::format("요약={}", clip_bytes(summary, 60)), contains(summary, "외 2개")};
}

}  // namespace

std::vector<VerifyCheck> run_checks(const Harness& harness) {
  return {
      check_untouched(harness),
      check_volume_scale(),
      check_silence(harness),
      check_loud_sound(harness),
      check_limiter(),
      check_door_slam(harness),
      check_mute(harness),
      check_zero_volume(harness),
      check_gate_at_top(harness),
      check_gate_at_bottom(harness),
      check_absurd_settings(harness),
      check_suppression(harness, "잡음제거 — 팬·에어컨 소리를 줄인다", "팬·에어컨 소리",
                        gen_fan_hum(0.25f, 6 * kSecond), 0.5f),
      check_suppression(harness, "잡음제거 — 백색잡음(가장 불리한 조건)",
                        "백색잡음(가장 불리한 조건)", seeded_noise(12345, 0.2f, 6 * kSecond),
                        0.15f),
      check_speech_survives(harness),
      check_typing_reduced(harness),
      check_fan_stays_out(harness),
      check_typing_peak(harness),
      check_speech_not_cut(harness),
      check_gate_on_level_alone(harness),
      check_makeup_gain(harness),
      check_reference_chain(harness),
      check_resampling(harness),
      check_program_names(),
  };
}

}  // namespace orvella::verify
