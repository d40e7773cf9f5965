/*
 * Holds the audio state's updates to status, meters and flags. Methods that take a generation
 * compare it under gen_lock and do nothing if it no longer fits, so a late call for a replaced run
 * can't overwrite what the current one shows. The check and the writes share one lock, which keeps
 * the generation from changing in between for code that also takes it.
 */
#include "engine/audio_state.h"

#include <array>
#include <cmath>

#include "config/app_config.h"

namespace orvella {
namespace {

constexpr float kMeterDecay = 0.85f;

// Rises at once and falls by 15% per call: after a peak of 1.0, silence gives 0.85, then 0.7225.
// fmax also ignores a NaN peak in favour of the decayed level.
void raise_meter(Guarded<float>& meter, float peak) {
  const auto level = meter.lock();
  *level = std::fmax(peak, *level * kMeterDecay);
}

void meter_reset(AudioState& state) {
  state.out_meter.store(0);
  state.in_meter.store(0);
}

// Both callers hold gen_lock and have checked the generation.
void show_stopped(AudioState& state, std::string_view text) {
  state.warming = false;
  state.gate_open = false;
  meter_reset(state);
  state.reason = RestartReason::None;
  state.status.store(std::string(text));
}

}  // namespace

std::string_view restart_reason_name(RestartReason reason) {
  // Indexed by the enumerator's value, so the names must keep the order of RestartReason.
  constexpr std::array kNames{"none",           "unplugged",       "exclusive",
                              "format_changed", "service_restart", "open_failed"};
  return kNames[static_cast<std::size_t>(reason)];
}

void AudioState::apply_settings(const AppConfig& config) {
  volume.store(config.volume);
  muted = config.muted;
  denoise_on = config.denoise_on;
  // Stored as one value, so block_params gets three gate settings that belong together.
  gate.store({config.gate_vad, config.gate_level, config.gate_on});
}

BlockParams AudioState::block_params() const {
  return {.volume = volume.load(), .gate = gate.load(), .denoise_on = denoise_on, .muted = muted};
}

// Unlike show_stopped, leaves warming and the restart reason as they are.
void AudioState::set_status_if_generation(std::uint64_t gen, std::string_view text) {
  const std::lock_guard held(gen_lock);
  if (!is_current(gen)) return;
  meter_reset(*this);
  gate_open = false;
  status.store(std::string(text));
}

void AudioState::set_status_if_running(std::uint64_t gen, std::string_view text) {
  const std::lock_guard held(gen_lock);
  if (is_current(gen)) status.store(std::string(text));
}

bool AudioState::mark_stopped_if_generation(std::uint64_t gen) {
  const std::lock_guard held(gen_lock);
  if (generation != gen) return false;
  show_stopped(*this, kStatusStopped);
  return true;
}

bool AudioState::set_status_device_error(std::uint64_t gen) {
  const std::lock_guard held(gen_lock);
  if (generation != gen) return false;
  // In this order a reader without the lock never takes the failure for a plain stop.
  stopped_by_error = true;
  running = false;
  show_stopped(*this, kStatusDeviceError);
  return true;
}

void AudioState::set_restart_reason(std::uint64_t gen, RestartReason value) {
  const std::lock_guard held(gen_lock);
  if (generation == gen) reason = value;
}

// Clears only the reason the caller names, so a different one set meanwhile survives.
void AudioState::clear_restart_reason(std::uint64_t gen, RestartReason value) {
  const std::lock_guard held(gen_lock);
  if (generation == gen && reason == value) reason = RestartReason::None;
}

void AudioState::publish_block(std::uint64_t gen, const BlockResult& block) {
  const std::lock_guard held(gen_lock);
  if (generation != gen) return;
  raise_meter(out_meter, block.out_peak);
  raise_meter(in_meter, block.in_peak);
  warming = block.warming;
  gate_open = block.gate_open;
}

// Leaves the meters alone while the engine runs, as publish_block is then feeding them.
void AudioState::meter_reset_if_idle(std::uint64_t monitor_gen) {
  const std::lock_guard held(gen_lock);
  if (monitor_generation == monitor_gen && !running) meter_reset(*this);
}

// Takes no generation and not gen_lock, only the meter's own lock.
void AudioState::meter_peak_update(float peak) { raise_meter(out_meter, peak); }

}  // namespace orvella
