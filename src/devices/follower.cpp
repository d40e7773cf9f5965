#include "devices/follower.h"

#include <algorithm>

#include "config/log.h"

namespace orvella {
namespace {

constexpr Millis kListRetryDelay = 1s;
constexpr std::chrono::seconds kListFailureLineGap = 30s;
constexpr Millis kSaveRetryGap = 1min;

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

std::optional<std::size_t> InputFollower::handle_device_change_batch(DeviceListRetry& retry,
                                                                     Millis now,
                                                                     std::string_view reason) {
  const auto list = ports_.list_inputs();
  if (!list) {
    note_list_failure(retry, now, reason, list.error());
    return std::nullopt;
  }
  const auto state = flow.lock();
  DeviceActions actions = decide_input_device(*state, *list, now);
  input_candidate_count =
      static_cast<std::uint64_t>(std::ranges::count_if(list->inputs, [&](const InputRef& input) {
        return classify_device_name_kind(input.name) == DeviceNameKind::Ordinary ||
               find_matching_device(state->saved, {&input, 1}).device;
      }));
  unsaved_retry(state->saved, now, actions);
  (void)run_device_actions(actions);  // Failures are logged, and nobody waits for a pass.
  retry.retry_at.reset();
  return list->endpoint_count;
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
  if (const auto* move = std::get_if<EngineSwitch>(&action))
    return ports_.switch_engine(move->name);
  if (const auto* save = std::get_if<SaveInput>(&action)) {
    const auto saved =
        config_->update([&](AppConfig& config) { config_set_input_device(config, save->input); });
    unsaved_input.store(saved ? std::nullopt : std::optional(save->input));
    return saved.map([](const AppConfig&) {});
  }
  if (const auto* shown = std::get_if<PublishStatus>(&action)) {
    return ports_.publish(shown->status).map_error([](const std::string& error) {
      return fmt::format("{} 를 화면에 못 보냄: {}", "mic-flow", error);
    });
  }
  log_line("X29", std::get<DeviceLog>(action).text);
  return {};
}

void InputFollower::unsaved_retry(const InputRef& saved, Millis now, DeviceActions& actions) {
  const auto slot = unsaved_input.lock();
  if (!*slot) return;
  const InputRef input = **slot;
  if (!same_input(input, saved) || input.name != saved.name) return slot->reset();
  if (last_unsaved_retry_ && now - *last_unsaved_retry_ < kSaveRetryGap) return;
  last_unsaved_retry_ = now;
  add_log(actions, "저장 못 했던 입력 장치 {} 를 다시 저장해 본다(R13 검수 #4)", input.name);
  actions.emplace_back(SaveInput{input});
}

}  // namespace orvella
