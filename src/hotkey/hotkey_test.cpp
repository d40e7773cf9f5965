/*
 * Tests the hotkey from text to registration: the parser, the tracking of held keys, the log
 * limiter and the watch itself. No real keyboard or window takes part. Key records and the answers
 * about which keys are down are made up, and the watch gets a fake RawInput whose outcomes the
 * test changes between calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "config/testing.h"
#include "hotkey/hotkey_watch.h"

namespace orvella {
namespace {

using testing::HasSubstr;
using testing::Optional;

constexpr std::uint16_t kShift = 16, kControl = 17, kAlt = 18;
// The values follow the field order vk, ctrl, alt.
constexpr HotkeyBinding kCtrlAltM{'M', true, true};

TEST(Accelerator, ReadsWhatThePageAndPeopleWrite) {
  const std::pair<const char*, HotkeyBinding> cases[] = {
      {" control + option + m ", kCtrlAltM},
      {"Ctrl++", {187, true}},
      {"Ctrl+!", {'1', true}},
      {"Ctrl+\\", {220, true}},
      {"Shift+Shift+F01", {.vk = 112, .shift = true}},
      {"Super+F24", {.vk = 135, .win = true}},
      {"Alt+F", {.vk = 'F', .alt = true}},
      {"Alt+Numpad5", {.vk = '5', .alt = true}},
      {"Alt+NumpadAdd", {.vk = 107, .alt = true}},
      {"CmdOrCtrl+KeyQ", {'Q', true}},
      {"Ctrl+ArrowUp", {38, true}},
  };
  for (const auto& [text, binding] : cases) EXPECT_EQ(parse_accelerator(text), binding) << text;
}

TEST(Accelerator, SaysWhatIsWrong) {
  // The full message is compared once here; the table below looks for the fragment that tells the
  // reasons apart.
  EXPECT_EQ(parse_accelerator(" Foo+M ").error(),
            "단축키 형식이 잘못됐습니다: «Foo+M» — «Foo» 는 수정자(Ctrl·Alt·Shift·Win)가 아니다");
  const std::pair<const char*, const char*> cases[] = {
      {"M", "«+» 로 잇는다"},          {"Ctrl+", "키가 없다"},
      {"Ctrl+Alt", "키가 없다"},       {"++", "«» 는 수정자"},
      {"Ctrl++M", "«» 는 수정자"},     {"Ctrl+F25", "쓸 수 없는 키"},
      {"Ctrl+Key1", "쓸 수 없는 키"},  {"Alt+NumpadX", "쓸 수 없는 키"},
      {"Ctrl+ㅡ", "«ㅡ» 는 단축키로"},
  };
  for (const auto& [text, reason] : cases)
    EXPECT_THAT(parse_accelerator(text).error(), HasSubstr(reason)) << text;
}

TEST(SinkKeyState, AHeldKeyCompletesItsChordOnce) {
  SinkKeyState keys;
  // Stands for a Windows that reports every key as up, so the result must come from the records
  // alone.
  const KeyIsDown blind = [](std::uint16_t) { return false; };
  EXPECT_FALSE(keys.on_key({.vk = kControl, .extended = true}, blind));
  EXPECT_FALSE(keys.on_key({kAlt}, blind));
  // The second field is `released`, and `extended` is false, so this lets go of left Ctrl (162).
  // Right Ctrl (163), pressed above, stays held and still counts in the chord.
  keys.on_key({kControl, true}, blind);  // The other Ctrl key.
  EXPECT_EQ(keys.on_key({'M'}, blind), kCtrlAltM);
  // A second press without a release is auto-repeat and completes nothing.
  EXPECT_FALSE(keys.on_key({'M'}, blind));
  keys.on_key({'M', true}, blind);
  EXPECT_EQ(keys.on_key({'M'}, blind), kCtrlAltM);
  keys.on_key({kShift}, blind);
  // 101 is keypad 5 and becomes 101 - 96 + '0' = '5'. Ctrl and Alt are still held from above.
  EXPECT_EQ(keys.on_key({101}, blind), (HotkeyBinding{'5', true, true, true}));
}

TEST(SinkKeyState, LostReleasesAreMadeGoodByTheNextPress) {
  SinkKeyState keys;
  std::set<std::uint16_t> down{160, 'M'};
  const KeyIsDown is_down = [&](std::uint16_t vk) { return down.contains(vk); };
  keys.on_key({kShift}, is_down);
  keys.on_key({'M'}, is_down);

  // Shift (160) and M have come up without a record. The press of left Ctrl is visible to Windows,
  // so both are dropped, and the later M counts as fresh and without Shift.
  down = {162};
  keys.on_key({kControl}, is_down);
  down = {162, 164, 'M'};
  keys.on_key({kAlt}, is_down);
  EXPECT_EQ(keys.on_key({'M'}, is_down), kCtrlAltM);
}

TEST(ToggleLogLimiter, CountsWhatItHeldBack) {
  ToggleLogLimiter limiter;
  // The first call opens the window and the next four fill it, so the line at 999ms is the sixth
  // and is held back.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(limiter.pass("a", 0ms), "a");
  EXPECT_FALSE(limiter.pass("a", 999ms));
  EXPECT_EQ(limiter.pass("a", 1000ms), "a (앞선 1초에 1줄 생략 — 초당 5줄 상한)");
}

TEST(HotkeyWatch, ReportsAFailedStartThenKeepsAndRepairsItsRegistration) {
  const TestLog log;
  constexpr std::uintptr_t kSink = 0xAB;
  std::uintptr_t target = kSink;
  Result<> sink_outcome = fail("no window");
  Result<> registering;
  int sinks = 0;
  const RawInput raw_input{
      [&](const SinkEvents& events) {
        ++sinks;
        if (sink_outcome) events.on_ready(kSink);
        return sink_outcome;
      },
      [&] {
        return std::vector<Registration>{{1, 6, target}};
      },
      [&](std::uintptr_t window) { return registering.map([&] { target = window; }); }};
  // This spawner runs the body at once on the test's thread, so the outcome is already in the
  // channel when the start waits for it.
  const auto watch = std::make_shared<HotkeyWatch>(
      raw_input, nullptr, [](std::string, Task body) { return body(), Result<>(); });

  EXPECT_FALSE(watch->start_hotkey_watch("M"));
  EXPECT_THAT(watch->hotkey_error(), Optional(HasSubstr("단축키 형식")));
  EXPECT_EQ(watch->start_hotkey_watch("Ctrl+M").error(),
            "단축키 감시를 시작하지 못했습니다: no window");

  sink_outcome = {};
  EXPECT_TRUE(watch->start_hotkey_watch("Ctrl+M"));
  // The earlier binding is still live, so the bad text is returned as an error but not stored.
  EXPECT_FALSE(watch->start_hotkey_watch("M"));
  EXPECT_EQ(watch->hotkey_error(), std::nullopt);

  // Another window now has the keyboard. The start succeeds even though registering again fails,
  // and the loss shows in hotkey_error.
  target = 7;
  registering = fail("denied");
  EXPECT_TRUE(watch->start_hotkey_watch("Ctrl+N"));
  EXPECT_THAT(watch->hotkey_error(), Optional(HasSubstr("감시가 끊겼습니다")));
  registering = {};
  EXPECT_TRUE(watch->start_hotkey_watch("Ctrl+N"));
  EXPECT_EQ(target, kSink);
  EXPECT_EQ(watch->hotkey_error(), std::nullopt);
  EXPECT_TRUE(log.has("우리 창(0xab)이 아니었다 — 다시 걸었다"));
  // One sink failed and one came up; the later starts used the second again.
  EXPECT_EQ(sinks, 2);
}

}  // namespace
}  // namespace orvella
