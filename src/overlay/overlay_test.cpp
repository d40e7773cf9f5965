/*
 * Drives the overlay's keeper and microphone watch by hand on a made-up clock and checks what
 * reaches the page, the log and the windows. The fixture's fields play the engine, the device
 * count and the desktop: a test changes them, calls `run`, and compares the states pushed during
 * that stretch. Spawning and sleeping are replaced too, so the ticks come in a fixed order. Time
 * and the overlay's memory carry over from one `run` to the next within a test, so the order of
 * its steps matters.
 */
#include "overlay/overlay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/testing.h"
#include "overlay/check.h"
#include "overlay/keeper.h"
#include "overlay/methods.h"
#include "overlay/nomic_watch.h"
#include "shell/testing.h"

namespace orvella {
namespace {

using testing::ElementsAre;

struct FakeDesktop : Desktop {
  ForegroundFacts foreground() override { return front; }
  bool is_above(shell::NativeWindow, shell::NativeWindow) override { return above; }
  Result<> raise_topmost(shell::NativeWindow, bool show) override {
    // Adding the bool counts only the calls that ask for the window to be shown.
    return raises += show, Result<>();
  }
  Result<PlainProbe> try_plain_window() override { return PlainProbe{1}; }
  Result<bool> has_uiaccess() override { return false; }

  ForegroundFacts front;
  bool above = true;
  int raises = 0;
};

class OverlayTest : public testing::Test {
 protected:
  std::shared_ptr<Overlay> make(std::string overlay_switch = "") {
    // Only the body named velk-ask runs, at once and on the caller's thread. Any other thread is
    // reported as started but its body is dropped, since the tests do the ticking themselves.
    const auto spawn = [](std::string name, Task body) {
      return name == "velk-ask" ? body() : void(), Result<>();
    };
    // The lambdas hold `this`, so a change to `sound` or `candidates` is seen at the next call
    // without building the overlay anew.
    return std::make_shared<Overlay>(OverlayServices{
        app, settings.state, desktop, [this] { return sound; }, [this] { return candidates; },
        [] { return false; }, std::move(overlay_switch), false, false, spawn, [](Millis) {}});
  }

  void SetUp() override { ASSERT_TRUE(overlay->overlay_ensure()); }

  // Runs both threads' ticks, and gives the states that reached the page.
  std::vector<std::string> run(Millis duration) {
    // The clock moves in whole 80 ms steps, so a stretch is rounded up: 1 s takes 13 steps and
    // lasts 1040 ms. The excess stays in `now`.
    for (const Millis end = now + duration; now < end;) {
      now += 80ms;
      // One watch tick falls on every sixth keeper tick, and the watch goes first when both are
      // due.
      if (now % 480ms == 0ms) watch.tick(now);
      keeper.tick(now);
    }
    std::vector<std::string> states;
    // The exchange also empties the list, so each run gives just the states pushed since the last
    // one.
    for (const auto& event : app->events.exchange({})) states.push_back(event.payload["state"]);
    return states;
  }

  TestLog log;
  TestSettings settings;
  std::shared_ptr<shell::FakeApp> app = std::make_shared<shell::FakeApp>();
  std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
  SoundFacts sound{.running = true};
  std::optional<std::uint64_t> candidates = 1;
  Millis now{};
  // `make` and the keeper use the fields above, so these three must stay declared after them and
  // in this order.
  std::shared_ptr<Overlay> overlay = make();
  OverlayKeeper keeper{*overlay, now};
  NoMicWatch watch{*overlay};
};

TEST_F(OverlayTest, PushesOnlyWhatChanges) {
  EXPECT_THAT(run(1s), ElementsAre("idle"));
  EXPECT_TRUE(app->fake_window("overlay")->visible);
  // The gate is still closed, yet the new meter value alone brings one push, with the same state
  // name.
  sound.out_meter = 0.5f;
  EXPECT_THAT(run(1s), ElementsAre("idle"));
  sound.gate_open = true;
  EXPECT_THAT(run(1s), ElementsAre("talk"));
  // A change of 0.06 in the meter, with the state unchanged, is too small for a push.
  sound.out_meter = 0.44f;
  EXPECT_THAT(run(1s), ElementsAre());
  sound.muted = true;
  EXPECT_THAT(run(1s), ElementsAre("mute"));
  app->fake_window("overlay")->options.on_page_loaded();  // A new page has heard nothing yet.
  EXPECT_THAT(run(1s), ElementsAre("mute"));
  sound = {};  // With the engine stopped, the watch passes on the mute.
  EXPECT_THAT(run(1s), ElementsAre("idle"));
}

TEST_F(OverlayTest, NoOldStateOutlivesTheEnginesStopOrStart) {
  sound = {.running = true, .gate_open = true, .out_meter = 0.5f};
  EXPECT_THAT(run(1s), ElementsAre("talk"));
  sound = {};
  EXPECT_THAT(run(1s), ElementsAre("idle"));

  sound.running = true;
  run(1s);
  sound = {.muted = true};
  EXPECT_THAT(run(1s), ElementsAre("mute"));
  sound = {.running = true};  // Unmuted and started between two of the watch's ticks.
  EXPECT_THAT(run(1s), ElementsAre("idle"));
}

TEST_F(OverlayTest, NoMicrophoneNeedsThreeSecondsOfLossAndYieldsToMute) {
  // Zero from the very start is no loss: a microphone must have been counted once before its
  // absence shows.
  candidates = 0;
  EXPECT_THAT(run(10s), ElementsAre("idle"));
  candidates = 1;
  run(1s);
  candidates = 0;
  // The last watch tick that counts a microphone is at 11040 ms. This run ends at 14000 ms, 2960
  // ms later, so the three seconds are not yet over.
  EXPECT_THAT(run(2900ms), ElementsAre());
  EXPECT_THAT(run(4s), ElementsAre("nomic", "nomic"));
  sound.muted = true;
  EXPECT_THAT(run(3s), testing::Each("mute"));
  sound.muted = false;
  candidates = 1;
  EXPECT_EQ(run(1s).back(), "idle");
}

TEST_F(OverlayTest, AFailedPushDoesNotLeaveNoMicrophoneStanding) {
  run(1s);
  candidates = 0;
  EXPECT_EQ(run(5s).back(), "nomic");
  // The window is gone and cannot be rebuilt, so the change back from nomic has no page to reach.
  app->fake_window("overlay")->closed = true;
  app->build_error = "no web view";
  candidates = 1;
  EXPECT_THAT(run(1s), ElementsAre());

  app->build_error.reset();
  sound = {true, false, true, 0.5f};
  EXPECT_THAT(run(1s), ElementsAre("talk", "talk"));  // Again once the new page has loaded.
}

TEST_F(OverlayTest, StaysAboveAGameWithoutFloodingTheLog) {
  desktop->front = {.window = this, .executable = "game.exe", .covers_monitor = true};
  run(5s);
  EXPECT_EQ(desktop->raises, 1);
  EXPECT_TRUE(log.has("게임 감지 → 재상승 (게임 진입) (지난 1초 1회)"));

  desktop->above = false;
  run(31s);
  // The count takes in the whole test: 31 seconds of being pushed back add few lines, because the
  // log sums them up.
  EXPECT_EQ(split(trim(log.text()), '\n').size(), 4u);
  EXPECT_TRUE(log.has("재상승이 잦다 — 밀림 63회/31초"));

  ASSERT_TRUE(settings.state->update([](AppConfig& config) { config.overlay_enabled = false; }));
  desktop->raises = 0;
  run(5s);
  EXPECT_EQ(desktop->raises, 0);
}

TEST_F(OverlayTest, ReturnsToItsCornerOnlyWhenReallyDisplaced) {
  run(1s);
  const auto window = app->fake_window("overlay");
  window->position.store({1771, 56});
  run(5s);
  EXPECT_EQ(window->position.load().x, 1771);
  window->monitor = {{{-1920, 0}, {1920, 1080}}, {}, 1.25};
  run(5s);
  // The monitor's right edge is at -1920 + 1920 = 0, and -188 + 163 leaves the badge 25 pixels
  // short of it. The top is 56 × 1.25 = 70.
  EXPECT_EQ(window->position.load(), (shell::PhysicalPosition{-188, 70}));
  EXPECT_EQ(window->size.load(), (shell::PhysicalSize{163, 43}));
}

TEST(Fullscreen, OnlyOtherProgramsThatAreNotForWorkCount) {
  // The notification state counts even for a zoomed window, whereas covering the monitor does not
  // count once the window is zoomed.
  EXPECT_TRUE(is_fullscreen_app({.notifications_say_full_screen = true, .zoomed = true}));
  EXPECT_FALSE(is_fullscreen_app({.notifications_say_full_screen = true, .own = true}));
  EXPECT_FALSE(is_fullscreen_app({.covers_monitor = true, .zoomed = true}));
  EXPECT_FALSE(is_fullscreen_app({.covers_monitor = true, .desktop = true}));
  // Letter case, either kind of slash and a trailing space make no difference. The last three show
  // that digits after the name still match a work program, but the bare name or another letter
  // does not.
  for (const auto& [name, counts] : {std::pair{"OBS64.EXE", false},
                                     {"C:\\a/Krita.exe ", false},
                                     {"vegas19.exe", false},
                                     {"vegas.exe", true},
                                     {"vegasx.exe", true}}) {
    EXPECT_EQ(is_fullscreen_app({.executable = name, .covers_monitor = true}), counts) << name;
  }
}

TEST_F(OverlayTest, TheCheckClosesAZombieAndTheSelfTestNoticesAProbeThatIsPushedBack) {
  const auto probing = make("probe");
  app->fake_window("overlay")->dead = true;
  // The front window must not be null, or the order could not be judged and the raised probe would
  // pass.
  desktop->front.window = this;
  desktop->above = false;
  overlay_check_thread(*probing);

  EXPECT_TRUE(log.has("라벨만 남아 있음(좀비) — 닫기 요청 → Ok"));
  EXPECT_TRUE(log.has("자기진단 끝 — 된 방식 = ①②③④⑦ · 안 된 방식 = ⑤\n"));
  for (const auto& window : app->built.load()) EXPECT_TRUE(window->closed) << window->label();
}

}  // namespace
}  // namespace orvella
