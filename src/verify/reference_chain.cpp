// A second, plainer chain that process_block must match bit for bit. It shares only the
// suppressor with the real one, on purpose.
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "verify/checks.h"

namespace orvella::verify {
namespace {

// std::fmax returns the other operand when one is NaN, so NaN samples are skipped and a block of
// nothing else gives 0.
float largest(const Block& block) {
  float found = 0;
  for (const float sample : block) found = std::fmax(found, std::fabs(sample));
  return found;
}

// All state is local and the denoiser is new, so each call starts cold, with the gate closed and
// the warm-up at its beginning. Only whole blocks are run; a shorter tail adds neither output nor
// a block entry.
ChainRun run_reference(const GateParams& gate, const Signal& signal) {
  DenoiseFn denoise = new_denoiser();
  float ramp_gain = 1;
  float average_ratio = 1;
  int hold = 0;
  int count = 0;
  bool warm = false;

  ChainRun run;
  for (std::size_t at = 0; at + kBlockSamples <= signal.size(); at += kBlockSamples) {
    Block in;
    Block out;
    for (std::size_t i = 0; i < in.size(); ++i)
      in[i] = std::isfinite(signal[at + i]) ? signal[at + i] : 0;
    const float in_peak = largest(in);
    const float vad = denoise(in, out);
    const float out_peak = largest(out);

    if (!warm) {
      // The ratio learns only from blocks that are audible but not voice. The floor on in_peak
      // also keeps the division below away from zero.
      if (vad < 0.3f && in_peak > 0.01f) {
        // Moves 5 % of the way to the new ratio: from 1, a block with ratio 0.2 gives 0.96.
        average_ratio += (std::fmin(out_peak / in_peak, 1.0f) - average_ratio) * 0.05f;
      }
      ++count;
      warm = count > 799 || (count >= 100 && average_ratio < 0.25f);
    }

    bool open = true;
    if (gate.gate_on) {
      // A block that meets both limits sets hold to 25. The next 24 blocks that miss count down to
      // 1 and stay open; the 25th reaches 0 and closes.
      hold = vad >= gate.gate_vad && out_peak >= gate.gate_level ? 25 : std::max(hold - 1, 0);
      open = hold >= 1;
      const float target = open ? 1 : 0;
      for (std::size_t i = 0; i < out.size(); ++i) {
        // Closing from gain 1, sample 240 is multiplied by 0.5. Regrouping these operations can
        // change the rounding, and with it the bits.
        out[i] *= ramp_gain + (target - ramp_gain) * static_cast<float>(i) / 480;
      }
      ramp_gain = target;
    }
    // out_peak was taken before the ramp, so a closed gate does not lower it.
    run.blocks.push_back({in_peak, out_peak, vad, open, !warm});
    run.output.insert(run.output.end(), out.begin(), out.end());
  }
  return run;
}

bool same_block(const BlockResult& a, const BlockResult& b) {
  return same_bits(std::array{a.in_peak, a.out_peak, a.vad},
                   std::array{b.in_peak, b.out_peak, b.vad}) &&
         a.gate_open == b.gate_open && a.warming == b.warming;
}

Signal with_peak(const Signal& signal, float peak) {
  return scaled(signal, peak / peak_level(signal));
}

}  // namespace

VerifyCheck check_reference_chain(const Harness& harness) {
  constexpr std::size_t kLength = 2 * kSecond;
  const std::pair<const char*, Signal> signals[] = {
      {"말소리 2초", tone(0.3f, kLength)},
      {"말하면서 타자 2초",
       mixed(with_peak(gen_typing_clicks(1, kLength), 0.45f), with_peak(tone(1, kLength), 0.45f))},
  };
  VerifyCheck check{
      "옛 사슬 참조 관문 — 배수 1.0(눈금 71%) · 잡음제거 켜짐 · MAKEUP 0 = R5-d 이전 사슬과 비트 "
      "동일",
      "소리 경로가 «한 비트라도» 달라졌다는 뜻 — process() 의 순서·조건을 되짚을 것",
      fmt::format("MAKEUP_DB={:.1f} (0 이면 게이트 켜짐 경로까지 정확 비교 · 아니면 게이트 꺼짐 "
                  "경로만 «보정 곱셈» 기대값과 비교)",
                  MAKEUP_DB),
      true};
  for (const auto& [name, signal] : signals) {
    // Each signal runs without and with the gate, so a mismatch in the ramp or hold can be told
    // from one in the rest.
    for (const BlockParams& params : {kUngated, kDefaults}) {
      const ChainRun real = harness.run_chain(params, signal);
      const ChainRun reference = run_reference(params.gate, signal);
      const bool sound = same_bits(real.output, reference.output);
      const bool blocks = std::ranges::equal(real.blocks, reference.blocks, same_block);
      check.detail += fmt::format(
          "\n{} · {}: 소리 비트 동일={} · 프레임 정보(peak·out_peak·vad·gate·warming) 동일={}",
          name, params.gate.gate_on ? "게이트 켜짐" : "게이트 꺼짐", sound, blocks);
      check.passed &= sound && blocks;
    }
  }
  return check;
}

}  // namespace orvella::verify
