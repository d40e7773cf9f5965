/*
 * Decides at each pass which microphone the engine runs on, and returns what follows from it as
 * actions for the caller to carry out. A pass takes in the new device list, chooses the input,
 * updates the questions and last publishes the status if it changed. With nothing saved, the first
 * suitable device is taken and saved; otherwise a running device is kept while it is listed and
 * replaced only after it has been missing long enough. Until begin_device_processing has run,
 * passes record the devices but choose nothing.
 */
#include <algorithm>

#include "base/text.h"
#include "devices/flow.h"
#include "devices/questions.h"

namespace orvella {
namespace {

void note_audio_service(InputFlowState& state, const SelectableInputs& list,
                        DeviceActions& actions) {
  if (list.hidden_seen) state.ours_seen = true;
  if (list.endpoint_count > 0 && state.service_wait) {
    state.service_wait = false;
    add_log(actions, "캡처 장치가 다시 보임({}개) — 서비스 재시작 대기 끝", list.endpoint_count);
  } else if (list.endpoint_count == 0 && state.ours_seen && !state.service_wait) {
    // An empty count is taken for a service restart only if the hidden device was seen before,
    // since unplugging a microphone would not remove that one too.
    state.service_wait = true;
    add_log(actions,
            "우리 가상 마이크까지 캡처 장치 0개 — 윈도우 오디오 서비스 재시작으로 보고 a2 안내는 "
            "띄우지 않는다(상태 글만)");
    remove_no_device_notice(state);
  }
}

void note_lookalikes(InputFlowState& state) {
  // Only while the saved device is listed under its own ID is it certain that a similar one is
  // another unit. With A saved and present, "2- A" is noted here and no longer passes for A once A
  // is unplugged. As is_saved_device refuses a noted key, none is added twice.
  if (find_saved_device(state).match != DeviceMatch::ById) return;
  for (const InputRef& device : state.devices) {
    if (device.id != state.saved.id && is_saved_device(state, device))
      state.lookalikes.push_back(input_key(device));
  }
}

void raise_notice(InputFlowState& state, FlowNotice notice) {
  state.notice = std::move(notice);
  state.notice_id = ++state.next_id;
}

void save(InputFlowState& state, const InputRef& input, DeviceActions& actions) {
  flow_set_saved_input(state, input);
  actions.emplace_back(SaveInput{input});
}

// Devices that are there when processing begins are not news.
void start_on(InputFlowState& state, const InputRef& input, DeviceActions& actions) {
  flow_set_running_input(state, input, actions);
  for (SeenDevice& seen : state.seen) seen.due = seen.was_due = seen.temp_return = false;
}

std::string describe_devices(std::span<const InputRef> devices) {
  std::vector<std::string> names;
  for (const InputRef& device : devices) {
    const DeviceNameKind kind = classify_device_name_kind(device.name);
    names.push_back(kind == DeviceNameKind::Ordinary
                        ? device.name
                        : fmt::format("{}({})", device.name, device_kind_word(kind)));
  }
  return join(names, " · ");
}

// Ends the run and begins a wait for a usable device. `no_candidate` stays set so that
// start_without_saved gives the saved device its grace when something turns up; clearing
// `grace_since` makes that grace start afresh if a candidate comes and goes.
void handle_no_auto_candidate(InputFlowState& state, std::string_view reason,
                              DeviceActions& actions) {
  state.running.reset();
  state.running_missing_since.reset();
  state.grace_since.reset();
  state.no_candidate = true;
  if (!std::exchange(state.waiting, true)) {
    add_log(actions, "{} → 입력 장치 연결 대기 중(연결되면 묻지 않고 처리 · N10)", reason);
  }
  // In the quiet period or during a service restart an empty list proves little, so nothing is
  // shown yet; a later pass raises the notice if the lack lasts.
  if (state.quiet_until || state.service_wait) return;
  const bool any_listed = !state.devices.empty();
  if (any_listed && is_blank(state.saved.name)) return remove_no_device_notice(state);
  const FlowNotice wanted{FlowNotice::Kind::NoDevice, any_listed ? state.saved.name : "", ""};
  // Passes keep coming here while nothing can be chosen; an equal notice keeps its id instead of
  // being raised again.
  if (state.notice == wanted) return;
  if (any_listed) {
    add_log(actions,
            "자동 변경 후보 없음 — 목록엔 자동 변경 때 건너뛰는 종류만({}) → 연결 해제 안내 · "
            "목록에서 직접 고를 수 있다(R13 a6)",
            describe_devices(state.devices));
  }
  raise_notice(state, wanted);
}

void choose_first_input(InputFlowState& state, DeviceActions& actions) {
  const auto pick = pick_first_run_candidate(state.devices);
  if (!pick) {
    return handle_no_auto_candidate(state,
                                    state.devices.empty()
                                        ? "첫 실행 — 고를 입력 장치가 없음"
                                        : "첫 실행 — 자동으로 고를 입력 장치가 없음(자동 변경 때 "
                                          "건너뛰는 종류만 · 목록에서 직접 고른다)",
                                    actions);
  }
  add_log(
      actions,
      "첫 실행 — 저장된 입력 장치 없음 → 첫 후보 {} 저장(N7 ⓑ 순서 · R13 검수 #7 제외 종류 건너뜀)",
      pick->name);
  start_on(state, *pick, actions);
  save(state, *pick, actions);
}

void refresh_saved_id(InputFlowState& state, const InputRef& found, DeviceMatch match,
                      DeviceActions& actions) {
  if (found.id.empty() || found.id == state.saved.id) return;
  const auto model = [](const InputRef& device) { return device_model_key(device.name); };
  if (state.saved.id.empty()) {
    add_log(actions, "N6 — 저장된 입력 장치 {} 를 {}(으)로 찾음 → 윈도우 장치 ID 를 채워 저장",
            state.saved.name, device_match_word(match));
    // With two listed devices of this model the match could mean either, so the ID is replaced
    // only when there is one. Saved A with ID a, found as A with ID r in the same container, is
    // saved again with r.
    save(state, found, actions);
  } else if (match == DeviceMatch::ByContainerAndModel &&
             std::ranges::count(state.devices, model(found), model) == 1) {
    add_log(actions,
            "N6 — 저장된 입력 장치 {} 의 윈도우 장치 ID 가 바뀜(같은 기기로 찾음 · 드라이버 재설치 "
            "등) → 지금 ID 로 다시 저장",
            found.name);
    save(state, found, actions);
  }
}

void start_without_saved(InputFlowState& state, Millis now, DeviceActions& actions) {
  const std::string& saved = state.saved.name;
  if (state.quiet_until) {
    if (std::exchange(state.waiting, true)) return;
    return add_log(actions, "시작 — 저장된 입력 장치 {} 가 아직 없음 → {}초 기다린다(a7)", saved,
                   kQuietPeriod.count());
  }
  const auto pick = pick_first_run_candidate(state.devices, state.recent);
  if (!pick)
    return handle_no_auto_candidate(
        state, fmt::format("저장된 입력 장치 {} 없음 · 후보 없음", saved), actions);
  if (state.no_candidate && !state.grace_since) {
    state.grace_since = now;
    add_log(actions, "{} 연결 — 저장된 입력 장치 {} 를 {}초 기다린 뒤 처리", pick->name, saved,
            kSavedGrace.count());
  }
  // If `no_candidate` is set, `grace_since` has been filled by now and can be read. A device that
  // comes at 10 s after an empty spell is used at 12 s; one already there when the quiet period
  // ends is used at once.
  if (state.no_candidate && now - *state.grace_since < kSavedGrace) return;
  add_log(actions, "저장된 입력 장치 {} 없음 → {} 로 처리(저장 안 함 · 묻지 않음 · a6)", saved,
          pick->name);
  start_on(state, *pick, actions);
  raise_notice(state, {FlowNotice::Kind::Switched, saved, pick->name});
}

void follow_rename(InputFlowState& state, const InputRef& device, DeviceActions& actions) {
  if (device.name == state.running->name) return;
  add_log(actions, "{} 의 이름이 바뀜 → {} 로 엔진에 다시 준다(같은 장치 ID)", state.running->name,
          device.name);
  flow_set_running_input(state, device, actions);
  // The saved name follows only if the renamed device is the saved one by ID; a temporary device
  // must not overwrite the user's choice.
  if (!device.id.empty() && state.saved.id == device.id && state.saved.name != device.name)
    save(state, device, actions);
}

void replace_missing(InputFlowState& state, const std::optional<InputRef>& found,
                     DeviceActions& actions) {
  // A copy, because the calls below overwrite or clear `state.running` while the lost name is
  // still needed for the notice.
  const InputRef lost = *state.running;
  const auto seconds = kMissingLimit.count();
  if (found && running_is_temporary(state)) {
    add_log(actions,
            "임시로 쓰던 입력 장치 {} 연결 해제 {}초 · 저장된 입력 장치 {} 있음 → 묻지 않고 변경",
            lost.name, seconds, found->name);
    flow_set_running_input(state, *found, actions);
    state.notice.reset();
  } else if (found) {
    add_log(actions, "{} 연결 해제 {}초 · 같은 모델 {} 있음 → 그것으로(저장값 그대로)", lost.name,
            seconds, found->name);
    flow_set_running_input(state, *found, actions);
  } else if (const auto pick = pick_first_run_candidate(state.devices, state.recent, lost)) {
    add_log(actions, "{} 연결 해제 {}초 → {} 로 자동 변경(저장 안 함 · a1)", lost.name, seconds,
            pick->name);
    flow_set_running_input(state, *pick, actions);
    raise_notice(state, {FlowNotice::Kind::Switched, lost.name, pick->name});
  } else {
    handle_no_auto_candidate(
        state, fmt::format("{} 연결 해제 {}초 · 후보 없음", lost.name, seconds), actions);
  }
}

void choose_input(InputFlowState& state, Millis now, DeviceActions& actions) {
  if (is_blank(state.saved.name)) return choose_first_input(state, actions);
  const auto [found, match] = find_saved_device(state);
  if (found) refresh_saved_id(state, *found, match, actions);
  if (!state.running) {
    if (!found) return start_without_saved(state, now, actions);
    add_log(actions, "저장된 입력 장치 {} 로 처리", found->name);
    start_on(state, *found, actions);
  } else if (const InputRef* listed = find_listed_device(state, *state.running)) {
    state.running_missing_since.reset();
    follow_rename(state, *listed, actions);
  } else {
    // The first pass that misses the device sets the timer and later ones leave it alone: gone at
    // 10 s, replaced at 13 s. A device back at 12 s clears it above, so the next absence counts
    // from zero. In the quiet period the timer runs but the replacement waits.
    if (!state.running_missing_since) state.running_missing_since = now;
    if (!state.quiet_until && now - *state.running_missing_since >= kMissingLimit)
      replace_missing(state, found, actions);
  }
}

}  // namespace

DeviceActions begin_device_processing(InputFlowState& state, Millis now) {
  DeviceActions actions;
  if (!std::exchange(state.started, true)) {
    state.quiet_until = now + kQuietPeriod;
    add_log(actions, "처리 시작 — 앱을 켠 뒤 {}초는 안내·자동 변경을 미룬다(a7 · N5-④)",
            kQuietPeriod.count());
  }
  publish_flow_status_if_changed(state, actions);
  return actions;
}

DeviceActions decide_input_device(InputFlowState& state, const SelectableInputs& list, Millis now) {
  DeviceActions actions;
  note_audio_service(state, list, actions);
  // Called before `state.devices` is replaced, so the state still holds the list of the previous
  // pass; the lookalikes below need the new one.
  track_arrivals(state, list.inputs, now);
  state.devices = list.inputs;
  note_lookalikes(state);
  if (state.started) {
    // Cleared before the choice, so that the pass that ends the quiet period can already show a
    // notice or start another device.
    if (state.quiet_until && now >= *state.quiet_until) {
      state.quiet_until.reset();
      add_log(actions, "시작 3초 지남 — 이제부터 처음 나타나는 장치는 [변경] [유지]로 묻는다");
    }
    choose_input(state, now, actions);
    update_questions(state, now, actions);
  }
  publish_flow_status_if_changed(state, actions);
  return actions;
}

}  // namespace orvella
