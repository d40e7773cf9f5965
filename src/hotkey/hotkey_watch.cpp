/*
 * Carries the hotkey from a request to the mute toggle. A start parses the text, brings up the
 * sink thread unless one has already reported ready, and then publishes the binding that this
 * thread compares with incoming chords. The caller and the sink thread share the window handle,
 * the binding and the error text through an atomic and guarded values. Both a start and the sink's
 * timer check that keyboard input still goes to the sink's window, register it again if not, and
 * store the outcome for hotkey_error.
 */
#include "hotkey/hotkey_watch.h"

#include <algorithm>

#include "base/text.h"
#include "config/log.h"

namespace orvella {
namespace {

bool is_keyboard(const Registration& entry) {
  return entry.usage_page == kKeyboardUsagePage && entry.usage == kKeyboardUsage;
}

bool keyboard_goes_to(const std::vector<Registration>& list, std::uintptr_t window) {
  return std::ranges::any_of(list, [&](const Registration& entry) {
    return is_keyboard(entry) && entry.target == window;
  });
}

std::string list_text(const Result<std::vector<Registration>>& list) {
  if (!list) return fmt::format("등록 목록을 읽지 못함({})", list.error());
  std::vector<std::string> entries;
  for (const auto& [page, usage, target] : *list) {
    entries.push_back(fmt::format("Registration {{ usage_page: {}, usage: {}, target: {} }}", page,
                                  usage, target));
  }
  return fmt::format("등록 목록 [{}]", join(entries, ", "));
}

}  // namespace

// A window opens with the first line that comes a second or more after the last one opened, not on
// clock seconds. The count of held-back lines waits for the next line that opens a window, however
// late that is.
std::optional<std::string> ToggleLogLimiter::pass(std::string line, Millis now) {
  constexpr int kLinesPerSecond = 5;
  if (window_start_ && now - *window_start_ < 1s) {
    if (lines_in_window_ < kLinesPerSecond) {
      ++lines_in_window_;
      return line;
    }
    ++skipped_;
    return std::nullopt;
  }
  window_start_ = now;
  lines_in_window_ = 1;
  if (skipped_ == 0) return line;
  return fmt::format("{} (앞선 1초에 {}줄 생략 — 초당 {}줄 상한)", line, std::exchange(skipped_, 0),
                     kLinesPerSecond);
}

HotkeyWatch::HotkeyWatch(RawInput raw_input, std::function<bool()> toggle_mute, ThreadSpawner spawn)
    : raw_input_(std::move(raw_input)),
      toggle_mute_(std::move(toggle_mute)),
      spawn_(std::move(spawn)) {}

Result<> HotkeyWatch::start_hotkey_watch(std::string_view accelerator) {
  const auto binding = parse_accelerator(accelerator);
  if (!binding) {
    // While an older binding is live its hotkey still works, so the stored error is left alone.
    if (!hotkey_watch_alive()) hotkey_error_.store(binding.error());
    return fail(binding.error());
  }
  if (const auto started = start_sink(); !started) {
    const std::string error = fmt::format("단축키 감시를 시작하지 못했습니다: {}", started.error());
    hotkey_error_.store(error);
    return fail(error);
  }
  // Stored only once the sink is ready, so a failed start leaves the old binding in force. A lost
  // registration does not fail the start; it is noted as the current error.
  binding_.store(*binding);
  note_self_check(hotkey_self_check(sink_hwnd_));
  return {};
}

Result<> HotkeyWatch::start_sink() {
  // Held during the wait as well, so that two starts at once cannot make two sinks. The second may
  // wait for the first one's five seconds.
  const auto started = sink_started_.lock();
  if (*started) return {};
  auto [sender, report] = make_channel<Result<>>();
  // The thread holds a shared pointer to the watch, which therefore lives at least as long as the
  // sink is served. The watch must already be owned by a shared_ptr.
  const auto spawned = spawn_(
      "velk-hotkey", [self = shared_from_this(), to = std::move(sender)] { self->serve_sink(to); });
  if (!spawned) return fail("스레드를 만들지 못했습니다: {}", spawned.error());
  const auto ready = report.receive_within(5s);
  // `*started` stays false here, so the next start spawns a new sink although the slow one may
  // still come up.
  if (!ready) return fail("숨은 창 준비가 5초 안에 끝나지 않았습니다");
  *started = ready->has_value();
  return *ready;
}

// Runs on the sink's thread, and the key state and limiter are locals that need no lock. The
// report carries success from on_ready, or the reason when the sink returns without getting that
// far.
void HotkeyWatch::serve_sink(const Sender<Result<>>& report) {
  SinkKeyState keys;
  ToggleLogLimiter toggle_log_limiter;
  std::optional<Millis> last_ok_line;

  const auto on_ready = [&](std::uintptr_t window) {
    // Set before the report, because the waiting start checks this handle as soon as it wakes.
    sink_hwnd_ = window;
    report.send({});
  };
  const auto on_key = [&](const KeyRecord& record, const KeyIsDown& is_down) {
    const auto chord = keys.on_key(record, is_down);
    // The whole chord must match: with Ctrl+Alt+M bound, Ctrl+Alt+Shift+M does nothing. The record
    // goes through on_key even when nothing is bound, which keeps the held keys right.
    if (!chord || chord != binding_.load()) return;
    const char* line = toggle_mute_() ? "단축키 눌림 → 음소거 켬" : "단축키 눌림 → 음소거 끔";
    if (const auto passed = toggle_log_limiter.pass(line, monotonic_now()))
      log_line("F13", *passed);
  };
  const auto on_timer = [&](std::uintptr_t window) {
    // A sink that came up too late and was replaced must not take the keyboard back for ever.
    if (window != sink_hwnd_) return;
    const auto outcome = hotkey_self_check(window);
    // A healthy check is logged the first time and then at most once in five minutes. A repaired
    // or failed check counts as not healthy here.
    if (outcome.value_or(false) && (!last_ok_line || monotonic_now() - *last_ok_line >= 5min)) {
      log_line("F13", "자기 점검 정상 — 대상 창=우리");
      last_ok_line = monotonic_now();
    }
    // With nothing bound, the stored error may tell why the last start failed, and a good check
    // would erase it.
    if (hotkey_watch_alive()) note_self_check(outcome);
  };
  report.send(raw_input_.hotkey_sink_thread(
      {[this](std::uintptr_t window) { log_registration(window); }, on_ready, on_key, on_timer}));
}

void HotkeyWatch::log_registration(std::uintptr_t window) const {
  const auto list = raw_input_.get_registered_raw_input();
  if (!list) return log_and_print("F13", "등록 확인 — 목록을 읽지 못함: {}", list.error());
  const char* target = std::ranges::any_of(*list, is_keyboard) ? "남의 창" : "없음";
  log_line("F13", "등록 확인 — usage 1/6 대상={}",
           keyboard_goes_to(*list, window) ? "우리" : target);
}

Result<bool> HotkeyWatch::hotkey_self_check(std::uintptr_t window) const {
  const auto list = raw_input_.get_registered_raw_input();
  // A list that cannot be read is treated like a lost registration, and the keyboard is registered
  // again.
  if (list && keyboard_goes_to(*list, window)) return true;
  if (const auto again = raw_input_.register_keyboard_raw_input(window); !again) {
    const std::string error =
        fmt::format("단축키 감시가 끊겼습니다(키보드 입력을 우리 창으로 다시 걸지 못했습니다): {}",
                    again.error());
    log_and_print("F13", "{}. {}", error, list_text(list));
    return fail(error);
  }
  log_and_print("F13", "키보드 Raw Input 대상이 우리 창({:#x})이 아니었다 — 다시 걸었다. {}",
                window, list_text(list));
  return false;
}

// Both true and false clear the error, since a repaired registration works again.
void HotkeyWatch::note_self_check(const Result<bool>& outcome) {
  hotkey_error_.store(outcome ? std::nullopt : std::optional(outcome.error()));
}

}  // namespace orvella
