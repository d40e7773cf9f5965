#include <thread>

#include "devices/devices.h"
#include "devices/testing.h"

namespace orvella {
namespace {

using Watch = DevicesFixture;
using enum EndpointNotice::Kind;

TEST_F(Watch, ABatchClosesAfterHalfASecondOfQuietOrTwoSecondsInAll) {
  begin("A");
  const auto refreshes_at = [&](Millis at) {
    run_until(at);
    return outside->lock()->refreshes;
  };
  for (const Millis at : {10'000ms, 10'005ms, 10'010ms}) notify(at);
  EXPECT_EQ(refreshes_at(10'509ms), 0);
  EXPECT_EQ(refreshes_at(10'510ms), 1);
  for (Millis at = 20s; at < 22s; at += 300ms) notify(at);
  EXPECT_EQ(refreshes_at(21'999ms), 1);
  EXPECT_EQ(refreshes_at(22s), 2);
}

TEST_F(Watch, SummariesAreFiveSecondsApartAndLoseNoCount) {
  begin("A");
  notify(10s, {Added, ""});
  notify(10s, {StateChanged, "", 1});
  notify(11s, {Removed, ""});
  notify(12s, {StateChanged, "", 8});
  notify(12s, {StateChanged, "", 3});
  notify(16s, {DefaultChanged, "", 0, true});
  run_until(17s);
  EXPECT_TRUE(log.has("(캡처 2개 · 이번 묶음 사건 2건 · 알림 추가 1 · 상태 1(사용 중 1))\n"));
  EXPECT_TRUE(
      log.has("사건 1건 · 알림 제거 1 · 상태 2(안 꽂힘 1·그 밖 1) · 기본 변경 1(녹음 1)) · "
              "그 전 5초 안에 2번 더\n"));
}

TEST_F(Watch, TheSafetyPollFindsWhatWasNeverNotified) {
  begin("AB");
  run_until(10s);
  outside->lock()->endpoints = endpoints("B");
  run_until(1min);
  EXPECT_EQ(story(), "0 run A; 33000 run B; 33000 switched; ");
  EXPECT_EQ(readings(), 5);
}

TEST_F(Watch, AFailingListIsRetriedEverySecondAndNoMoreOften) {
  outside->lock()->endpoints = fail("busy");
  watch.emplace(*follower, 0ms);
  watch->on_event(EngineStarted{}, 0ms);
  run_until(1min);
  EXPECT_EQ(readings(), 61);
  EXPECT_EQ(wakes, 60);
  EXPECT_TRUE(log.has("장치 목록 실패(앱 시작): busy"));
  EXPECT_TRUE(log.has("그동안 29회 삼킴"));
  outside->lock()->endpoints = endpoints("A");
  run_until(61s);
  EXPECT_EQ(story(), "61000 run A; ");
}

TEST_F(Watch, ARestartOfTheAudioServiceRaisesNoNotice) {
  begin("A");
  notify(10s);
  outside->lock()->endpoints = Endpoints();
  plug(20s, "A");
  run_until(1min);
  EXPECT_EQ(story(), "0 run A; 20500 run A; ");
}

TEST_F(Watch, TheThreadServesNotificationsAndCommandsAtOnce) {
  outside->lock()->endpoints = endpoints("AB");
  std::thread thread;
  start_device_watch(app, audio, [&](std::string, Task body) {
    thread = std::thread(std::move(body));
    return Result<>();
  });
  EXPECT_TRUE(eventually([&] { return story() == "0 run A; "; }));
  const OnNotice on_notice = outside->lock()->on_notice;

  std::thread windows([&] {
    for (int i = 0; i < 50; ++i) on_notice({PropertyChanged, ""});
    for (int i = 0; i < 50; ++i) on_notice({Added, ""});
  });
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(call("start", R"({"input":"Ignored"})"), "null");
    EXPECT_EQ(call("set_input", json_text({{"input", i % 2 ? "B" : "A"}})), "null");
  }
  windows.join();
  EXPECT_TRUE(eventually([&] { return log.has("장치 변경 알림"); }));
  app.reset();
  thread.join();

  EXPECT_EQ(audio->device_event_count, 100u);
  EXPECT_FALSE(contains(story(), "Ignored"));
  EXPECT_EQ(status()["running"], "B");
  EXPECT_EQ(id_on_disk(), "b");
}

}  // namespace
}  // namespace orvella
