#include "defaultmic/watcher.h"

#include "defaultmic/testing.h"

namespace orvella {
namespace {

class Watcher : public DefaultMicFixture {
 protected:
  void start(FakeRoleSystem::Facts given = {.plugged = "ABCV", .holders = "VVV"}) {
    *facts() = std::move(given);
    watcher.emplace(*windows, state, [this] { return now; });
  }

  // Runs the thread's loop on the simulated clock. Returns how often it woke.
  int pass(Millis time) {
    const Millis end = now + time;
    int wakes = 0;
    for (; now + watcher->next_wait() <= end; ++wakes) {
      now += watcher->next_wait();
      watcher->tick();
    }
    now = end;
    watcher->tick();
    return wakes;
  }

  void move_roles(std::string holders) {
    facts()->holders = std::move(holders);
    watcher->handle(DefaultMicWatcher::Event{now});
  }

  Result<GrabResult> reclaim() {
    const auto [reply, answer] = make_channel<Result<GrabResult>>();
    watcher->handle(DefaultMicWatcher::Reclaim{reply, "", {}, now + 5s});
    return answer.receive_within(0ms).value();
  }

  Millis now = 1h;
  DefaultMicState state{settings.state, emitter()};
  std::optional<DefaultMicWatcher> watcher;
};

TEST_F(Watcher, TellsEachStory) {
  struct Step {
    const char* plugged;
    const char* holders;
    const char* events;
  };
  const std::pair<const char*, std::vector<Step>> stories[] = {
      {"taken, and given back role by role",
       {{"ABV", "BBV", "changed(Headset)"}, {"ABV", "VBV", ""}, {"ABV", "VvV", "cleared()"}}},
      {"two takers: the first role's is named", {{"ABV", "VBA", "changed(Headset)"}}},
      {"a role that was already lost moves on",
       {{"ABV", "AVV", "changed(Desk Mic)"}, {"ABV", "BVV", ""}}},
      {"one role returns as another goes",
       {{"ABV", "AVV", "changed(Desk Mic)"}, {"ABV", "VVB", "changed(Headset)"}}},
      {"ours goes and comes back without its roles",
       {{"AB", "AAA", ""},
        {"AB", "BBB", ""},
        {"ABV", "BBB", "changed(Headset)"},
        {"ABV", "BBB", ""}}},
      {"ours goes and comes back with them", {{"AB", "AAA", ""}, {"ABV", "VVV", ""}}},
      {"no holder for a while", {{"ABV", "---", ""}, {"ABV", "VVA", "changed(Desk Mic)"}}},
      {"a holder that is not listed", {{"ABV", "CVV", "changed()"}}},
  };
  for (const auto& [about, steps] : stories) {
    SCOPED_TRACE(about);
    start();
    for (const Step& step : steps) {
      facts()->plugged = step.plugged;
      move_roles(step.holders);
      pass(1s);
      EXPECT_EQ(take_events(), step.events) << step.holders;
      EXPECT_EQ(windows->holders(), step.holders);
    }
  }
}

TEST_F(Watcher, ABurstCostsOneReadingAfterItsLastNotice) {
  start();
  move_roles("BVV");
  pass(300ms);
  move_roles("BBV");
  pass(399ms);
  EXPECT_EQ(take_events(), "");
  pass(1ms);
  EXPECT_EQ(take_events(), "changed(Headset)");
  EXPECT_TRUE(log.has("Headset(으)로 변경됨(일반·멀티미디어)"));
  EXPECT_EQ(json_text(state.default_mic_status()),
            R"({"phase":"normal","last":{"kind":"changed","device":"Headset"}})");
  pass(1min);
  EXPECT_EQ(facts()->readings, 2);
}

TEST_F(Watcher, WhileInactiveItOnlyTakesABannerBack) {
  start();
  move_roles("AVV");
  pass(1s);
  state.record_take(fail("no"));
  move_roles("VVB");
  pass(1s);
  EXPECT_EQ(take_events(), "changed(Desk Mic)cleared()");
  EXPECT_EQ(json_text(state.default_mic_status()), R"({"phase":"off","last":null})");
}

TEST_F(Watcher, APendingChangeDoesNotSpinWhileTheFirstReadingFails) {
  start({.holders = "VVV", .list_fails = true});
  move_roles("VVV");
  EXPECT_EQ(pass(10s), 40);
  EXPECT_EQ(facts()->readings, 41);

  facts()->list_fails = false;
  pass(1s);
  move_roles("AVV");
  pass(1s);
  EXPECT_EQ(take_events(), "changed(Desk Mic)");
}

TEST_F(Watcher, AFailingReadingIsRetriedAndLoggedTwiceAMinute) {
  start();
  facts()->list_fails = true;
  move_roles("AVV");
  pass(1min);
  EXPECT_EQ(split(log.text(), '\n').size() - 1, 2u);
  facts()->list_fails = false;
  pass(400ms);
  EXPECT_EQ(take_events(), "changed(Desk Mic)");
}

TEST_F(Watcher, StoppedItIgnoresChangesAndRearmedItStartsAfresh) {
  start();
  move_roles("AVV");
  const auto [ack, stopped] = make_channel<std::monostate>();
  watcher->handle(DefaultMicWatcher::Stop{ack});
  EXPECT_TRUE(stopped.receive_within(0ms));
  move_roles("AAV");
  pass(1s);
  EXPECT_EQ(reclaim().error(), "앱을 종료하는 중입니다.");

  watcher->handle(DefaultMicWatcher::Rearm{});
  move_roles("AAB");
  pass(1s);
  EXPECT_EQ(take_events(), "changed(Headset)");
}

TEST_F(Watcher, AReclaimLeavesTheBannerUpForARefusedRole) {
  start();
  move_roles("ABV");
  pass(1s);
  facts()->refusing = {Role::Multimedia};
  EXPECT_TRUE(reclaim());
  EXPECT_EQ(take_events(), "changed(Desk Mic)changed(Headset)");

  facts()->refusing = {};
  EXPECT_TRUE(reclaim());
  EXPECT_EQ(take_events(), "cleared()");
  EXPECT_EQ(windows->holders(), "VVV");
}

TEST_F(Watcher, AReclaimThatIsLateOrSwitchedOffTouchesNothing) {
  start({.holders = "AAA"});
  facts()->on_list = [this] { now += 5s; };
  EXPECT_TRUE(reclaim().error().starts_with("요청이 늦어"));
  change_settings([](AppConfig& config) { config.set_as_default_mic = false; });
  EXPECT_TRUE(reclaim().error().ends_with("(요청 뒤 꺼짐)."));
  EXPECT_EQ(windows->holders(), "AAA");
}

}  // namespace
}  // namespace orvella
