/*
 * Carries out what the flow decides about microphones: lists endpoints, changes the shared state
 * under `flow`, and runs the resulting actions on the engine, the config and the pages. Watch
 * passes and page commands end alike in run_device_actions, with the lock still held so that two
 * callers cannot mix their actions. Listing the endpoints comes before that lock. An input whose
 * save failed stays in `unsaved_input` until a save succeeds or a pass finds that it is no longer
 * the choice.
 */
#include "devices/follower.h"

#include <algorithm>

#include "base/json.h"
#include "config/log.h"
#include "coreaudio/guard.h"
#include "devices/answers.h"

namespace orvella {
namespace {

constexpr Millis kListRetryDelay = 1s;
constexpr std::chrono::seconds kListFailureLineGap = 30s;
constexpr Millis kSaveRetryGap = 1min;
// Windows gives a program only a few seconds to end.
constexpr Millis kExitSaveDeadline = 3s;
constexpr Millis kExitLockLimit = 300ms;
constexpr std::string_view kFlowEvent = "mic-flow";

// same_input compares IDs alone when both sides have one, so the name is checked too: an input
// renamed since the failed save no longer counts.
bool is_still_saved(const InputRef& unsaved, const InputRef& saved) {
  return same_input(unsaved, saved) && unsaved.name == saved.name;
}

// Sets the next try at every failure but logs at most one line per gap. With a failure each second
// from 0 s on, the line at 0 s is followed by 29 swallowed failures, and the line at 30 s reports
// 29 and restarts the count.
void note_list_failure(DeviceListRetry& retry, Millis now, std::string_view reason,
                       std::string_view error) {
  retry.retry_at = now + kListRetryDelay;
  if (retry.last_failure_line_at && now - *retry.last_failure_line_at < kListFailureLineGap) {
    ++retry.failures_swallowed;
    return;
  }
  retry.last_failure_line_at = now;
  log_and_print(
      "X29", "장치 목록 실패({}): {} — {} ms 뒤 다시 시도(이 줄은 {}초에 한 번 · 그동안 {}회 삼킴)",
      reason, error, kListRetryDelay.count(), kListFailureLineGap.count(),
      std::exchange(retry.failures_swallowed, 0));
}

}  // namespace

Result<SelectableInputs> InputFollower::list_selectable_inputs() const {
  return ports.enumerate_capture_endpoints().map(select_inputs);
}

void InputFollower::begin_processing(Millis now) {
  const auto state = flow.lock();
  (void)run_device_actions(begin_device_processing(*state, now));
}

std::optional<std::size_t> InputFollower::handle_device_change_batch(DeviceListRetry& retry,
                                                                     Millis now,
                                                                     std::string_view reason) {
  // Listed before the lock is taken, so a slow enumeration does not hold up the pages' commands.
  const auto list = list_selectable_inputs();
  if (!list) {
    note_list_failure(retry, now, reason, list.error());
    return std::nullopt;
  }
  const auto state = flow.lock();
  DeviceActions actions = decide_input_device(*state, *list, now);
  // A device of another kind also counts when it matches the saved one, so Stereo Mix is a
  // candidate once it is saved.
  input_candidate_count =
      static_cast<std::uint64_t>(std::ranges::count_if(list->inputs, [&](const InputRef& input) {
        return classify_device_name_kind(input.name) == DeviceNameKind::Ordinary ||
               find_matching_device(state->saved, {&input, 1}).device;
      }));
  unsaved_retry(state->saved, now, actions);
  (void)run_device_actions(actions);  // Failures are logged, and nobody waits for a pass.
  // The time of the last line and the swallowed count stay, so a list that fails on and off still
  // logs at most once per gap.
  retry.retry_at.reset();
  return list->endpoint_count;
}

Result<std::vector<std::string>> InputFollower::list_inputs_task() const {
  const auto list = guard_audio_call("장치 목록", [this] { return list_selectable_inputs(); });
  if (!list) return fail(list.error());
  std::vector<std::string> names;
  for (const InputRef& input : list->inputs) names.push_back(input.name);
  return names;
}

InputFlowStatus InputFollower::mic_flow_state_task() {
  const auto state = flow.lock();
  InputFlowStatus status = build_flow_status(*state);
  status.rev = state->rev;
  return status;
}

Result<> InputFollower::set_input_task(const std::string& name) {
  // Resolved before the lock below, because resolve_choice takes `flow` itself and may have to
  // enumerate.
  const auto device = resolve_choice(name);
  if (!device) return fail(device.error());
  const auto state = flow.lock();
  return run_device_actions(apply_input_choice(*state, *device));
}

// Looks in the flow's list first and enumerates only when the name is not there. A name found
// nowhere, or a failed enumeration, still gives an InputRef with the name alone, which same_input
// then compares by name.
Result<InputRef> InputFollower::resolve_choice(const std::string& name) {
  if (!is_real_mic_name(name)) {
    return fail("우리 가상 마이크({})는 입력 장치로 고를 수 없다(함정 17)", name);
  }
  const std::vector<InputRef> listed = flow.lock()->devices;
  if (const auto known = std::ranges::find(listed, name, &InputRef::name); known != listed.end()) {
    return *known;
  }
  const auto endpoints =
      ports.enumerate_capture_endpoints().value_or(std::vector<CaptureEndpoint>());
  const auto found = std::ranges::find(endpoints, name, &CaptureEndpoint::name);
  if (found == endpoints.end()) return InputRef{name, "", ""};
  if (!is_real_mic_name(found->adapter_name)) {
    return fail("우리 가상 마이크({})는 입력 장치로 고를 수 없다(어댑터 이름 · 함정 17)", name);
  }
  return InputRef{name, found->id, found->container};
}

Result<> InputFollower::mic_answer_task(std::uint64_t id, bool change) {
  std::optional<std::vector<InputRef>> fresh;
  if (change) {
    // A yes is checked against a list read now, since the device may have left after the last
    // pass. If this listing fails, the flow's own list serves instead.
    if (auto list = list_selectable_inputs()) fresh = std::move(list->inputs);
  }
  const auto state = flow.lock();
  return run_device_actions(apply_answer(*state, id, change, fresh ? *fresh : state->devices));
}

Result<> InputFollower::mic_notice_close_task(std::uint64_t id) {
  const auto state = flow.lock();
  return run_device_actions(apply_notice_close(*state, id));
}

void InputFollower::resave_on_exit(Millis elapsed) {
  if (!unsaved_input.load()) return;
  if (elapsed >= kExitSaveDeadline) {
    return log_and_print("X29",
                         "앱 종료 — 저장 못 한 입력 장치가 있지만 끝내기가 이미 {}ms 걸려 다시 "
                         "저장을 건너뛴다(윈도우 끄기 응답 한도 · R13-n #1)",
                         elapsed.count());
  }
  const auto state = flow.lock_within(kExitLockLimit);
  if (!state) {
    return log_and_print("X29",
                         "앱 종료 — 입력 장치 상태 잠금을 {}ms 안에 못 잡아 다시 저장을 "
                         "건너뛴다(R13-n #1 · 함정 64)",
                         kExitLockLimit.count());
  }
  // Read again under `flow`, because a pass or a command may have saved the input or changed the
  // choice since the first check.
  const auto input = unsaved_input.load();
  if (!input || !is_still_saved(*input, (*state)->saved)) return;
  log_line("X29", "앱 종료 — 저장 못 했던 입력 장치 {} 를 한 번 더 저장한다(R13-n #1)",
           input->name);
  const auto change = [&](AppConfig& config) { config_set_input_device(config, *input); };
  // The outer value is empty when the config lock was not had in time. value_or makes that an
  // ordinary failure, so the slot stays filled as after a failed write.
  const Result<AppConfig> saved =
      config_->update_within(kExitLockLimit, change)
          .value_or(fail("설정 잠금을 {}ms 안에 못 잡았습니다", kExitLockLimit.count()));
  set_unsaved_input_slot(*input, saved.has_value());
  if (saved) return log_line("X29", "앱 종료 — 입력 장치 {} 저장됨(R13-n #1)", input->name);
  log_and_print("X29", "앱 종료 — 입력 장치 다시 저장 못 함(R13-n #1 · 건너뜀): {}", saved.error());
}

Result<> InputFollower::run_device_actions(const DeviceActions& actions) {
  Result<> first;
  for (const DeviceAction& action : actions) {
    const Result<> done = run(action);
    if (done) continue;
    log_and_print("X29", done.error());
    if (first) first = done;
  }
  return first;
}

Result<> InputFollower::run(const DeviceAction& action) {
  if (const auto* move = std::get_if<EngineSwitch>(&action)) {
    return guard_audio_call("X29 입력 장치 변경", [&] {
      ports.switch_engine(move->name);
      return Result<>();
    });
  }
  if (const auto* save = std::get_if<SaveInput>(&action)) {
    const auto saved =
        config_->update([&](AppConfig& config) { config_set_input_device(config, save->input); });
    // Either outcome replaces the slot, so a successful save of a new choice also drops an older
    // input that was waiting.
    set_unsaved_input_slot(save->input, saved.has_value());
    return saved.map([](const AppConfig&) {});
  }
  if (const auto* shown = std::get_if<PublishStatus>(&action)) {
    const auto told = ports.emit(kFlowEvent, serialize_flow_status(shown->status));
    return told ? told : fail("{} 를 화면에 못 보냄: {}", kFlowEvent, told.error());
  }
  log_line("X29", std::get<DeviceLog>(action).text);
  return {};
}

void InputFollower::set_unsaved_input_slot(const InputRef& input, bool saved) {
  unsaved_input.store(saved ? std::nullopt : std::optional(input));
}

// Adds the retry to the pass's actions instead of saving here, because `run` writes
// `unsaved_input` itself and the slot's lock must be free by then. An input that is no longer the
// choice is dropped, so it cannot overwrite a newer one.
void InputFollower::unsaved_retry(const InputRef& saved, Millis now, DeviceActions& actions) {
  const auto slot = unsaved_input.lock();
  if (!*slot) return;
  const InputRef input = **slot;
  if (!is_still_saved(input, saved)) return slot->reset();
  if (last_unsaved_retry_ms_ && now - *last_unsaved_retry_ms_ < kSaveRetryGap) return;
  // Set at the attempt, whatever comes of it. After a try at 30 s, a pass at 89 s adds nothing and
  // one at 90 s tries again.
  last_unsaved_retry_ms_ = now;
  add_log(actions, "저장 못 했던 입력 장치 {} 를 다시 저장해 본다(R13 검수 #4)", input.name);
  actions.emplace_back(SaveInput{input});
}

}  // namespace orvella
