/*
 * Gives the pages their commands for reading the engine and changing its sound. The handlers work
 * directly on the shared AudioState; the setters then save the same change through ConfigState,
 * and a failed save comes back as the reply. The sound settings are read before each block, so no
 * setter has to restart anything.
 */
#include "engine/commands.h"

#include <algorithm>
#include <cmath>

#include "base/json.h"
#include "config/config_state.h"
#include "coreaudio/guard.h"
#include "engine/engine.h"
#include "engine/engine_link.h"
#include "shell/commands.h"

namespace orvella {
namespace {

using State = std::shared_ptr<AudioState>;
using Config = std::shared_ptr<ConfigState>;

// JSON has no NaN or infinity, so silence and broken peaks become the floor. A peak of 1 gives 0,
// 0.1 gives -20, and 0.000001 would give -120 but is raised to -99.
Json decibels(float peak) {
  constexpr float kFloor = -99;
  const bool audible = peak > 0 && std::isfinite(peak);
  return json_float(audible ? std::max(20 * std::log10(peak), kFloor) : kFloor);
}

void add_read_outs(shell::CommandTable& commands) {
  commands.add("meter", {"state"}, [](State state) { return json_float(state->out_meter.load()); });
  commands.add("live", {"state"}, [](State state) {
    return Json{{"in_db", decibels(state->in_meter.load())},
                {"out_db", decibels(state->out_meter.load())}};
  });
  commands.add("warming", {"state"}, [](State state) { return state->warming.load(); });
  commands.add("is_running", {"state"}, [](State state) { return state->running.load(); });
  commands.add("status", {"state"}, [](State state) { return state->status.load(); });
  commands.add("engine_link", {"state"}, [](State state) {
    const EngineLink link = engine_link(*state);
    return Json{{"kind", link.kind},
                {"text", link.text},
                {"retry", link.retry},
                {"cause", link.cause},
                {"cause_text", link.cause_text}};
  });
}

// The engine comes first, so that the sound changes even when the save fails.
void add_setters(shell::CommandTable& commands) {
  commands.add("set_mute", {"state", "cfg", "on"}, [](State state, Config cfg, bool on) {
    state->muted = on;
    return cfg->set(&AppConfig::muted, on);
  });
  commands.add("set_denoise", {"state", "cfg", "on"}, [](State state, Config cfg, bool on) {
    state->denoise_on = on;
    return cfg->set(&AppConfig::denoise_on, on);
  });
  commands.add("set_volume", {"state", "cfg", "volume"}, [](State state, Config cfg, float volume) {
    // clamp would let NaN through, so a value that is not finite is replaced by kMaxVolume before
    // it reaches the engine.
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, kMaxVolume) : kMaxVolume;
    state->volume.store(volume);
    return cfg->set(&AppConfig::volume, volume);
  });
  commands.add("set_gate", {"state", "cfg", "on", "vad", "level"},
               [](State state, Config cfg, bool on, float vad, float level) -> Result<> {
                 state->gate.store({vad, level, on});
                 const auto saved = cfg->update([&](AppConfig& config) {
                   config.gate_on = on;
                   config.gate_vad = vad;
                   config.gate_level = level;
                 });
                 // The reply carries only success or the error, not the whole configuration.
                 return saved.map([](const AppConfig&) {});
               });
}

}  // namespace

void add_engine_commands(shell::CommandTable& commands) {
  add_read_outs(commands);
  add_setters(commands);
  // Lowering the flag is enough: is_current turns false for the worker's generation, and the
  // worker ends by itself.
  commands.add("stop", {"state"}, [](State state) { state->running = false; });
  commands.add("start_monitor", {"state", "input"},
               [](std::shared_ptr<Engine> engine, const std::string& input) {
                 // Turns the panic over a thread that could not be started into a rejected
                 // command.
                 return guard_audio_call("모니터 시작", [&] {
                   spawn_meter_connection(*engine, input);
                   return Result<>();
                 });
               });
}

}  // namespace orvella
