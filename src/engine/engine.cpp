/*
 * Starts the engine's two kinds of thread, the worker and the level meter, and decides what the
 * choice of a device calls for. Each thread gets its number from a counter in the shared state,
 * and raising that counter is what retires its predecessor. A new worker raises both counters and
 * so ends the meter as well; a new meter leaves the worker's alone.
 */
#include "engine/engine.h"

#include "base/panic.h"
#include "config/log.h"
#include "engine/level_meter.h"
#include "engine/worker.h"

namespace orvella {
namespace {

enum class SwitchPlan { Restart, MeterOnly, Skip };

std::uint64_t begin_generation(AudioState& state, const std::string& device) {
  const std::lock_guard held(state.gen_lock);
  const std::uint64_t generation = ++state.generation;
  // Set after the generation has been raised. The other way round, a stopped worker that had not
  // ended yet could find itself current again.
  state.running = true;
  state.stopped_by_error = false;
  state.engine_device.store(device);
  state.reason = RestartReason::None;
  ++state.monitor_generation;
  return generation;
}

SwitchPlan plan_switch(AudioState& state, const std::string& device) {
  if (!state.running && !state.stopped_by_error) return SwitchPlan::Restart;
  const std::lock_guard held(state.gen_lock);
  // After an error even the same device has to be started again, because a nudge needs a running
  // worker.
  if (state.stopped_by_error) return SwitchPlan::Restart;
  if (!state.running) return SwitchPlan::MeterOnly;  // It was stopped this very moment.
  return state.engine_device.load() == device ? SwitchPlan::Skip : SwitchPlan::Restart;
}

}  // namespace

void spawn_engine_worker(const Engine& engine, const std::string& device) {
  const std::uint64_t generation = begin_generation(*engine.state, device);
  const auto started =
      engine.system->spawn([=] { engine_thread_shim(engine, device, generation); });
  if (started) return;
  // Left as running, choosing the same microphone again would do nothing.
  engine.state->set_status_device_error(generation);
  panic("failed to spawn thread: " + started.error());
}

void spawn_meter_connection(const Engine& engine, const std::string& device) {
  const std::uint64_t generation = ++engine.state->monitor_generation;
  const auto started =
      engine.system->spawn([=] { level_meter_supervisor(engine, device, generation); });
  if (!started) panic("failed to spawn thread: " + started.error());
}

void switch_engine(const Engine& engine, const std::string& device) {
  AudioState& state = *engine.state;
  switch (plan_switch(state, device)) {
    case SwitchPlan::Restart:
      return spawn_engine_worker(engine, device);
    case SwitchPlan::MeterOnly:
      return spawn_meter_connection(engine, device);
    case SwitchPlan::Skip:
      // Changes event_sum, which a worker waiting without a stream takes as a sign that another
      // attempt is worthwhile.
      ++state.nudge;
      log_line(kEngineTag,
               "같은 마이크 — 재시작 생략(세대 {} · 장치={} · 연결 대기 중이면 바로 다시 열어 봄)",
               state.generation.load(), device);
  }
}

}  // namespace orvella
