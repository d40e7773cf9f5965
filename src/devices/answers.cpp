#include "devices/answers.h"

#include <algorithm>

#include "devices/questions.h"

namespace orvella {
namespace {

void decline(InputFlowState& state, const InputRef& device, DeviceActions& actions) {
  add_log(actions, "[유지] — {} 로 바꾸지 않음(빠졌다 다시 연결되면 또 묻는다 · K1-7 ⓐ)",
          device.name);
  if (SeenDevice* seen = find_seen_device(state, input_key(device))) {
    seen->declined = true;
    seen->temp_return = false;
  }
}

void accept(InputFlowState& state, const PendingAsk& ask, std::span<const InputRef> present,
            DeviceActions& actions) {
  const auto device = std::ranges::find_if(
      present, [&](const InputRef& each) { return same_input(each, ask.device); });
  if (device == present.end()) {
    add_log(actions, "[변경] — {} 가 이미 연결 해제됨 · 다시 연결되면 또 묻는다", ask.device.name);
    if (SeenDevice* seen = find_seen_device(state, input_key(ask.device))) seen->ask_again = true;
  } else if (ask.kind == AskKind::Return) {
    add_log(actions, "[변경] → 원래 입력 장치 {} (저장값 그대로)", device->name);
    flow_set_running_input(state, *device, actions);
  } else {
    add_log(actions, "[변경] → 새 입력 장치 {} · 저장(사용자가 고름)", device->name);
    flow_set_saved_input(state, *device);
    state.notice.reset();
    flow_set_running_input(state, *device, actions);
    if (SeenDevice* seen = find_seen_device(state, input_key(*device))) {
      seen->declined = seen->temp_return = false;
    }
    actions.emplace_back(SaveInput{*device});
  }
}

}  // namespace

DeviceActions apply_input_choice(InputFlowState& state, const InputRef& device) {
  DeviceActions actions;
  add_log(actions, "사용자가 고름 → {} · 저장", device.name);
  state.started = true;
  flow_set_saved_input(state, device);
  if (state.ask && state.ask->kind == AskKind::Return) state.ask.reset();
  state.notice.reset();
  state.running.reset();  // Choosing the running device again revives an engine that has failed.
  flow_set_running_input(state, device, actions);
  actions.emplace_back(SaveInput{device});
  on_original_question_done(state, actions);
  publish_flow_status_if_changed(state, actions);
  return actions;
}

DeviceActions apply_answer(InputFlowState& state, std::uint64_t id, bool change,
                           std::span<const InputRef> present) {
  DeviceActions actions;
  if (state.ask && state.ask->id == id) {
    const PendingAsk ask = *std::exchange(state.ask, std::nullopt);
    if (ask.kind == AskKind::Return) state.notice.reset();
    if (change) {
      accept(state, ask, present, actions);
    } else {
      decline(state, ask.device, actions);
    }
    on_original_question_done(state, actions);
  } else {
    add_log(actions, "물음 답(번호 {}) — 이미 거둔 물음 · 화면에 지금 모습을 다시 보낸다", id);
    state.last_published.reset();
  }
  publish_flow_status_if_changed(state, actions);
  return actions;
}

DeviceActions apply_notice_close(InputFlowState& state, std::uint64_t id) {
  if (state.notice && state.notice->kind == FlowNotice::Kind::Switched && state.notice_id == id) {
    state.notice.reset();
  } else {
    state.last_published.reset();  // The page is out of date.
  }
  DeviceActions actions;
  publish_flow_status_if_changed(state, actions);
  return actions;
}

}  // namespace orvella
