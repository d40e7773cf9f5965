/*
 * Decides when a connected device deserves a question and which single question is open.
 * track_arrivals compares each device list with state.seen and marks arrivals as due. Once
 * kAskDelay has passed, update_questions turns them into the open question, `ask`, or the one
 * waiting behind it, `deferred`. A question about the saved device goes before one about a new
 * device, and on_original_question_done then brings the waiting one forward. A device that lost
 * its turn gets `ask_again`, so its next arrival asks.
 */
#include "devices/questions.h"

#include <algorithm>
#include <utility>

namespace orvella {
namespace {

struct Arrival {
  Millis since;
  InputRef device;
};

// The result points into `devices` and is good only while that list is unchanged.
const InputRef* find_by_key(std::span<const InputRef> devices, const std::string& key) {
  const auto found = std::ranges::find(devices, key, input_key);
  return found == devices.end() ? nullptr : &*found;
}

bool running_is_listed(const InputFlowState& state) {
  return state.running && find_listed_device(state, *state.running);
}

void set_ask_again(InputFlowState& state, const std::string& key, bool again = true) {
  if (SeenDevice* seen = find_seen_device(state, key)) seen->ask_again = again;
}

// Decides whether a device that came back is worth a question. A declined or saved one must have
// been away for kAskDelay, so a brief dropout does not ask again. One whose question was lost or
// still pending is due after any absence. Otherwise it must be a recently used device that returns
// while a temporary one runs, which `temp_return` records. Nothing is due during the quiet time.
void note_return(const InputFlowState& state, SeenDevice& seen, const InputRef& device,
                 bool past_quiet, Millis now) {
  const bool long_gone = past_quiet && now - seen.changed_at >= kAskDelay;
  if (long_gone && (seen.declined || is_saved_device(state, device))) {
    seen.due = true;
    seen.temp_return = false;
  } else if (past_quiet && (seen.ask_again || seen.was_due)) {
    seen.due = true;
  } else {
    const bool unsettled = !state.running_missing_since && running_is_temporary(state);
    const bool recent = std::ranges::any_of(state.recent, [&](const InputRef& each) {
      return find_matching_device(each, {&device, 1}).device.has_value();
    });
    seen.due = seen.temp_return =
        long_gone && unsettled && recent && !is_running_device(state, device);
  }
  seen.present = true;
  // Both clocks restart, so the wait of kAskDelay begins at the return.
  seen.changed_at = seen.since = now;
  seen.was_due = false;
}

void ask_device_question(InputFlowState& state, AskKind kind, const InputRef& device,
                         DeviceActions& actions) {
  add_log(actions, "{} 연결 → 물음({}) · 누를 때까지 둔다", device.name,
          kind == AskKind::New ? "새 입력 장치" : "원래 입력 장치");
  // The mark is used up by this question. Each question takes a fresh ID, so an answer to an
  // earlier one does not fit it.
  set_ask_again(state, input_key(device), false);
  state.ask = {device, ++state.next_id, kind};
}

void defer_new_device_question(InputFlowState& state, const Arrival& arrival,
                               DeviceActions& actions) {
  add_log(actions,
          "{} — 원래 입력 장치 물음을 먼저 하고 새 입력 장치 물음은 그 뒤로 미룬다(K1-2 ⓑ)",
          arrival.device.name);
  const std::string& key = input_key(arrival.device);
  // There is room for one deferred question, so the device that is pushed out is marked to be
  // asked about at its next arrival.
  if (state.deferred && state.deferred->key != key) set_ask_again(state, state.deferred->key);
  // Only the key is kept, so the device has to be looked up in the current list before it is asked
  // about.
  state.deferred = {arrival.since, key};
}

void dismiss_deferred_question(InputFlowState& state, DeviceActions& actions) {
  if (!state.deferred) return;
  const InputRef* device = find_by_key(state.devices, state.deferred->key);
  if (!device) {
    add_log(actions, "미뤄 둔 물음 거둠 — {}(연결 해제 · 다시 연결되면 또 묻는다)",
            state.deferred->key);
    set_ask_again(state, state.deferred->key);
    state.deferred.reset();
  } else if (is_running_device(state, *device)) {
    add_log(actions, "미뤄 둔 물음 거둠 — {}(이미 처리 중)", device->name);
    state.deferred.reset();
  }
}

// True when the device was only worth a question while a temporary one ran, and that has ended.
bool skip_question_temp_ended(InputFlowState& state, const InputRef& device,
                              DeviceActions& actions) {
  SeenDevice* seen = find_seen_device(state, input_key(device));
  if (!seen || !seen->temp_return || running_is_temporary(state)) return false;
  // `ask_again` goes as well, or a short replug would bring back the question that has just been
  // dropped.
  seen->temp_return = seen->ask_again = false;
  add_log(actions,
          "{} — 임시로 쓰는 중에 다시 연결돼 물을 차례였는데 그사이 임시가 끝나 묻지 않는다(R13-n "
          "검수 #1)",
          device.name);
  return true;
}

// Only a disconnected device is marked to be asked about again. For one that already runs, or a
// return question whose device is no longer the saved one, the question has lost its point.
void withdraw_stale_question(InputFlowState& state, DeviceActions& actions) {
  if (!state.ask) return;
  const InputRef& device = state.ask->device;
  std::string_view reason;
  if (!find_listed_device(state, device)) {
    reason = "연결 해제";
    set_ask_again(state, input_key(device));
  } else if (is_running_device(state, device)) {
    reason = "이미 처리 중";
  } else if (state.ask->kind == AskKind::Return && !is_saved_device(state, device)) {
    reason = "저장된 장치가 바뀜";
  } else {
    return;
  }
  add_log(actions, "물음 거둠 — {}({})", device.name, reason);
  // Last, because `device` refers into state.ask and the log line above still needs it.
  state.ask.reset();
}

// Oldest first.
std::vector<Arrival> take_due_arrivals(InputFlowState& state, Millis now, DeviceActions& actions) {
  std::vector<DeferredAsk> due;
  for (SeenDevice& seen : state.seen) {
    if (!seen.due || now < seen.since + kAskDelay) continue;
    seen.due = false;
    due.push_back({seen.since, seen.key});
  }
  // The deferred question comes back only when none is open, and with its own arrival time, so it
  // is sorted among the others by age.
  if (!state.ask && state.deferred) due.push_back(*std::exchange(state.deferred, std::nullopt));

  std::vector<Arrival> arrivals;
  for (const auto& [since, key] : due) {
    const InputRef* device = find_by_key(state.devices, key);
    if (!device || skip_question_temp_ended(state, *device, actions)) continue;
    if (!state.running || is_running_device(state, *device)) continue;
    // While the running device is missing from the list, the question is put off: the arrival
    // becomes due again and waits another kAskDelay.
    if (running_is_listed(state)) {
      arrivals.push_back({since, *device});
    } else if (SeenDevice* seen = find_seen_device(state, key)) {
      // The engine may be about to move to this very device.
      seen->due = true;
      seen->since = now;
    }
  }
  std::ranges::stable_sort(arrivals, {}, &Arrival::since);
  return arrivals;
}

}  // namespace

void track_arrivals(InputFlowState& state, std::span<const InputRef> devices, Millis now) {
  // Devices first seen before the start or during the quiet time are recorded without being due,
  // so those already connected cause no questions.
  const bool past_quiet = state.started && !state.quiet_until;
  for (const InputRef& device : devices) {
    SeenDevice* seen = find_seen_device(state, input_key(device));
    if (!seen) {
      state.seen.push_back(
          {.key = input_key(device), .since = now, .changed_at = now, .due = past_quiet});
    } else if (!seen->present) {
      note_return(state, *seen, device, past_quiet, now);
    }
  }
  for (SeenDevice& seen : state.seen) {
    if (!seen.present || find_by_key(devices, seen.key)) continue;
    seen.present = false;
    seen.changed_at = now;
    // Keeps the fact that a question was still pending, so that note_return can make the device
    // due again however short the absence.
    seen.was_due = std::exchange(seen.due, false);
  }
}

void update_questions(InputFlowState& state, Millis now, DeviceActions& actions) {
  // Outdated questions go first, because take_due_arrivals brings back the deferred one only when
  // no question is open.
  withdraw_stale_question(state, actions);
  dismiss_deferred_question(state, actions);

  const std::optional<InputRef> saved = find_saved_device(state).device;
  std::optional<Arrival> returned, fresh;
  for (const Arrival& arrival : take_due_arrivals(state, now, actions)) {
    if (saved && same_input(*saved, arrival.device)) {
      returned = arrival;
    } else if (const auto earlier = std::exchange(fresh, arrival)) {
      add_log(actions,
              "{} 연결 — 새 입력 장치가 연달아 와 마지막 1개만 묻는다(다시 연결되면 또 묻는다)",
              earlier->device.name);
      set_ask_again(state, input_key(earlier->device));
    }
  }

  // A copy, since ask_device_question overwrites state.ask.
  const std::optional<PendingAsk> open = state.ask;
  if (returned) {
    if (open && open->kind == AskKind::New && !same_input(open->device, returned->device)) {
      defer_new_device_question(state, {now, open->device}, actions);
    }
    // Comes after the open question was deferred, so a fresh arrival takes that place and the
    // earlier device is marked to be asked about again.
    if (fresh) defer_new_device_question(state, *fresh, actions);
    ask_device_question(state, AskKind::Return, returned->device, actions);
  } else if (fresh && open && open->kind == AskKind::Return) {
    defer_new_device_question(state, *fresh, actions);
  } else if (fresh) {
    if (open && !same_input(open->device, fresh->device)) {
      add_log(
          actions,
          "새 입력 장치 물음 {} 를 {} 로 덮음(마지막 1개 · 덮인 장치는 다시 연결되면 또 묻는다)",
          open->device.name, fresh->device.name);
      set_ask_again(state, input_key(open->device));
    }
    ask_device_question(state, AskKind::New, fresh->device, actions);
  }
}

void on_original_question_done(InputFlowState& state, DeviceActions& actions) {
  if (state.ask) return;
  dismiss_deferred_question(state, actions);
  // With the running device missing, the deferred question stays where it is, and a later
  // update_questions can take it up.
  if (!state.deferred || !running_is_listed(state)) return;
  // Looked up before the reset, which destroys the key. The pointer goes into state.devices and
  // stays good.
  const InputRef* device = find_by_key(state.devices, state.deferred->key);
  state.deferred.reset();
  if (!device || skip_question_temp_ended(state, *device, actions)) return;
  add_log(actions, "원래 입력 장치 물음이 끝남 → 미뤄 둔 {} 를 묻는다", device->name);
  ask_device_question(state, AskKind::New, *device, actions);
}

}  // namespace orvella
