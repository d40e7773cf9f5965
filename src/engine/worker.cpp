#include "engine/worker.h"

#include "base/panic.h"
#include "config/log.h"
#include "engine/seat.h"

namespace orvella {
namespace {

template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};

std::string end_text(std::uint64_t generation, std::string_view why) {
  return fmt::format("일꾼 끝(세대 {} · {})", generation, why);
}

void audio_worker_run(const Engine& engine, const std::string& device, std::uint64_t generation) {
  AudioState& state = *engine.state;
  Seat seat(engine, generation, device);
  if (!seat.take()) {
    const bool stopped = state.mark_stopped_if_generation(generation);
    log_line(kEngineTag, "일꾼 취소(세대 {} · {})", generation,
             stopped ? "시작 전에 끔" : "시작 전에 세대 바뀜");
    return;
  }

  log_line(kEngineTag, "일꾼 시작(세대 {} · 장치={})", generation, device);
  state.set_status_if_generation(generation, kStatusLoading);
  Worker worker(engine, generation, device, seat.overlap());
  while (state.is_current(generation)) worker.step();

  const bool replaced = state.generation != generation;
  const bool stopped = state.mark_stopped_if_generation(generation);
  worker.close_stream();  // It can hang in a driver, and the log must not say "ended" then.
  if (replaced) {
    log_line(kEngineTag, end_text(generation, "세대 바뀜 — 새 일꾼에게 넘김"));
  } else if (stopped) {
    log_line(kEngineTag, end_text(generation, "정지"));
  } else {
    log_line(kEngineTag, "{} — 그 사이 세대가 바뀌어 상태는 안 건드림",
             end_text(generation, "정지"));
  }
}

}  // namespace

Worker::Worker(const Engine& engine, std::uint64_t generation, const std::string& device,
               bool overlap)
    : engine_(engine),
      generation_(generation),
      vmic_(engine, overlap),
      capture_(engine, generation, device, queue_) {
  engine_.state->publish_block(generation_, {.warming = true});
}

void Worker::step() {
  if (!capture_.is_open()) {
    const auto events = capture_.try_open();
    events ? apply_worker_events(*events) : engine_.system->sleep(50ms);
  } else if (const auto taken = queue_->pop(input_)) {
    block_step(taken->heard_muted);
  } else if (const WorkerEvents events = capture_.drop_check(); !events.empty()) {
    apply_worker_events(events);
  } else {
    queue_->wait(10ms);
  }
}

void Worker::block_step(bool heard_muted) {
  AudioState& state = *engine_.state;
  apply_worker_events(capture_.block_events());
  BlockParams params = state.block_params();
  params.muted = params.muted || heard_muted;
  state.publish_block(generation_, process_block(chain_, input_, output_, params));
  vmic_.write(output_);
}

void Worker::apply_worker_events(const WorkerEvents& events) {
  using namespace worker_event;
  AudioState& state = *engine_.state;
  const Overloaded apply{
      [&](const Status& event) { state.set_status_if_generation(generation_, event.text); },
      [&](const StatusKeep& event) { state.set_status_if_running(generation_, event.text); },
      [&](const SetReason& event) { state.set_restart_reason(generation_, event.reason); },
      [&](const ClearReason& event) { state.clear_restart_reason(generation_, event.reason); },
      [&](const DropStream&) { capture_.drop_stream(); },
      [&](const OpenVmic&) { state.set_status_if_running(generation_, vmic_.open()); },
      [&](const Log& event) { log_line(kEngineTag, event.text); },
  };
  for (const WorkerEvent& event : events) std::visit(apply, event);
}

void engine_thread_shim(const Engine& engine, const std::string& device, std::uint64_t generation) {
  const auto ran = catch_panic([&] { audio_worker_run(engine, device, generation); });
  if (ran) return;
  if (engine.state->set_status_device_error(generation)) {
    log_and_print(
        "F15",
        "엔진 스레드 패닉: {} — 상태를 «오류로 멈춤»으로 돌림(마이크를 다시 고르면 되살아남)",
        ran.error());
  } else {
    log_and_print("F15", "엔진 스레드 패닉(세대 {} · 이미 새 일꾼이 떠서 상태는 안 건드림): {}",
                  generation, ran.error());
  }
  log_line(kEngineTag, end_text(generation, "패닉(사유는 [F15] 줄)"));
}

}  // namespace orvella
