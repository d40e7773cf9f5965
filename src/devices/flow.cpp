/*
 * Holds the shared rules of the input flow: matching devices against the saved and the running
 * one, changing those two, finding the next deadline and building the status for the pages. The
 * functions work on one InputFlowState and add their actions in order. A new saved or running
 * input has to go through its setter, which also tidies the timers, notices and lookalikes that
 * depend on it.
 */
#include "devices/flow.h"

#include <algorithm>

#include "base/text.h"

namespace orvella {

std::optional<Millis> next_device_deadline(const InputFlowState& state) {
  if (!state.started) return std::nullopt;
  std::optional<Millis> first = state.quiet_until;
  const auto consider = [&](Millis at) { first = std::min(first.value_or(at), at); };
  // In the quiet period a missing device is not replaced, so its limit gives no deadline of its
  // own; the pass that ends the period lets it count. After that, a device first missed at 10 s
  // gives 13 s.
  if (!first && state.running_missing_since) consider(*state.running_missing_since + kMissingLimit);
  if (state.grace_since) consider(*state.grace_since + kSavedGrace);
  for (const SeenDevice& seen : state.seen) {
    if (seen.due) consider(seen.since + kAskDelay);
  }
  if (state.deferred && !state.ask) consider(state.deferred->since + kAskDelay);
  return first;
}

// An ID match settles it. A weaker match counts unless the device was once listed beside the saved
// one: with A saved, "2- A" passes for A on its own, but not after both have been seen together.
bool is_saved_device(const InputFlowState& state, const InputRef& device) {
  const DeviceMatch match = find_matching_device(state.saved, {&device, 1}).match;
  return match == DeviceMatch::ById ||
         (match != DeviceMatch::NoMatch &&
          std::ranges::count(state.lookalikes, input_key(device)) == 0);
}

bool is_running_device(const InputFlowState& state, const InputRef& device) {
  return state.running && same_input(*state.running, device);
}

bool running_is_temporary(const InputFlowState& state) {
  return state.running && !is_blank(state.saved.name) && !is_saved_device(state, *state.running);
}

MatchedDevice find_saved_device(const InputFlowState& state) {
  std::vector<InputRef> candidates = state.devices;
  // Noted lookalikes are taken out before the match, so that one of them cannot win it.
  std::erase_if(candidates, [&](const InputRef& each) { return !is_saved_device(state, each); });
  return find_matching_device(state.saved, candidates);
}

// The pointer leads into `state.devices` and holds only until that list is replaced.
const InputRef* find_listed_device(const InputFlowState& state, const InputRef& device) {
  const auto found = std::ranges::find_if(
      state.devices, [&](const InputRef& each) { return same_input(each, device); });
  return found == state.devices.end() ? nullptr : &*found;
}

SeenDevice* find_seen_device(InputFlowState& state, std::string_view key) {
  const auto found = std::ranges::find(state.seen, key, &SeenDevice::key);
  return found == state.seen.end() ? nullptr : &*found;
}

// Keeps the newest first and one entry per device: the old entry goes before the new one is put in
// front. `input` must not refer to an element of `recent`, as the erase moves them.
void push_recent_input(std::vector<InputRef>& recent, const InputRef& input) {
  if (is_blank(input.name)) return;
  std::erase_if(recent, [&](const InputRef& each) { return same_input(each, input); });
  recent.insert(recent.begin(), input);
  if (recent.size() > kMaxRecentInputs) recent.resize(kMaxRecentInputs);
}

void config_set_input_device(AppConfig& config, const InputRef& input) {
  config.input_device = input.name;
  config.input_device_id = input.id;
  config.input_device_container = input.container;
  push_recent_input(config.recent_inputs, input);
}

void flow_set_saved_input(InputFlowState& state, const InputRef& input) {
  // Compared before `saved` is overwritten; the lookalikes were noted against the old device and
  // mean nothing for another.
  if (!same_input(state.saved, input)) state.lookalikes.clear();
  state.saved = input;
  push_recent_input(state.recent, input);
}

void flow_set_running_input(InputFlowState& state, const InputRef& input, DeviceActions& actions) {
  // The engine is given a name, so a rename needs a switch even when the device is the same.
  if (!is_running_device(state, input) || state.running->name != input.name)
    actions.emplace_back(EngineSwitch{input.name});
  state.running = input;
  state.running_missing_since.reset();
  state.grace_since.reset();  // Left set, it would be a deadline that no pass ever clears.
  state.waiting = state.no_candidate = false;
  remove_no_device_notice(state);
  if (state.ask && same_input(state.ask->device, input)) state.ask.reset();
}

void remove_no_device_notice(InputFlowState& state) {
  if (state.notice && state.notice->kind == FlowNotice::Kind::NoDevice) state.notice.reset();
}

InputFlowStatus build_flow_status(const InputFlowState& state) {
  const auto label = [&](const std::string& name) {
    return device_display_label(name, state.devices);
  };
  InputFlowStatus status;
  if (state.running) status.running = state.running->name;
  status.temp = running_is_temporary(state);
  status.waiting = state.waiting;
  if (const auto& notice = state.notice; notice && notice->kind == FlowNotice::Kind::Switched) {
    status.notice = {state.notice_id, "switched",
                     fmt::format("입력 장치({}) 연결이 해제되어 {}(으)로 변경되었습니다.",
                                 label(notice->from), label(notice->to)),
                     true, false};
  } else if (notice) {
    const std::string text = notice->from.empty()
                                 ? "연결된 입력 장치가 없습니다."
                                 : fmt::format(
                                       "입력 장치({}) 연결이 해제되었습니다. 다시 연결하거나 "
                                       "목록에서 다른 입력 장치를 선택해 주세요.",
                                       label(notice->from));
    status.notice = {state.notice_id, "no_device", text, false, true};
  }
  if (const auto& ask = state.ask) {
    status.ask = {ask->id, ask->kind == AskKind::New ? "new" : "return",
                  fmt::format("입력 장치({})가 연결되었습니다. 이 장치로 변경할까요?",
                              label(ask->device.name)),
                  ask->device.name};
  }
  return status;
}

void publish_flow_status_if_changed(InputFlowState& state, DeviceActions& actions) {
  InputFlowStatus status = build_flow_status(state);
  // The comparison includes the revision, so the present one goes in first; left at 0, it would
  // make unchanged content look new. After revision 4, equal content is dropped and changed
  // content goes out as 5.
  status.rev = state.rev;
  if (state.last_published == status) return;
  status.rev = ++state.rev;
  state.last_published = status;
  actions.emplace_back(PublishStatus{std::move(status)});
}

}  // namespace orvella
