#include "engine/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "base/panic.h"
#include "config/testing.h"
#include "engine/engine_link.h"
#include "engine/testing.h"

namespace orvella {
namespace {

// Whole threads, run in place on the simulated clock.
class EngineTest : public testing::Test {
 protected:
  // Runs the oldest waiting thread, with `script` called after each of its sleeps.
  void run_thread(const std::function<void(Millis)>& script = [](Millis) {}) {
    audio->on_sleep = [&, since = audio->now()] { script(audio->now() - since); };
    const Task body = std::move(audio->threads.front());
    audio->threads.erase(audio->threads.begin());
    body();
  }

  // Gives how long the worker waited before it went for the device.
  Millis run_worker_until_it_opens(const std::function<void(Millis)>& script = [](Millis) {}) {
    const Millis since = audio->now();
    audio->on_find = [&] { state.running = false; };
    spawn_engine_worker(engine, "Mic");
    run_thread(script);
    return audio->now() - since;
  }

  // Gives the times at which the meter went for the device.
  std::vector<Millis> run_meter(Millis span, const std::function<void(Millis)>& script) {
    std::vector<Millis> attempts;
    audio->on_find = [&, since = audio->now()] { attempts.push_back(audio->now() - since); };
    spawn_meter_connection(engine, "Mic");
    run_thread([&](Millis time) {
      script(time);
      if (time >= span) ++state.monitor_generation;
    });
    EXPECT_EQ(state.meter_seats + audio->open_streams(), 0u);
    return attempts;
  }

  TestLog log;
  std::shared_ptr<FakeAudio> audio = std::make_shared<FakeAudio>();
  Engine engine{std::make_shared<AudioState>(), audio};
  AudioState& state = *engine.state;
};

TEST_F(EngineTest, AHungPredecessorIsWaitedForLongerOnTheSameDevice) {
  for (const auto& [device, limit] : {std::pair{"Other", 10s}, {"Mic", 60s}}) {
    state.worker_seats.store({{0, device}});
    state.seats_held = 1;
    EXPECT_EQ(run_worker_until_it_opens(), limit);
    EXPECT_TRUE(log.has(fmt::format("옛 일꾼이 {}초 안에 자리를 놓지 않음", limit.count())));
    EXPECT_EQ(state.seats_held, 1u);
    EXPECT_EQ(state.worker_seats.load().size(), 1u);

    state.seats_held = 0;
    state.meter_seats = 1;
    state.meter_device.store(device);
    EXPECT_EQ(run_worker_until_it_opens(), limit);
    EXPECT_TRUE(log.has(fmt::format("막대용 연결 1개가 {}초 안에 안 닫힘", limit.count())));
    state.meter_seats = 0;
  }
}

TEST_F(EngineTest, OnlyAWaitOfTwoSecondsIsShown) {
  for (const Millis hold : {1990ms, 2500ms}) {
    const bool shown = hold > 2s;
    state.seats_held = 1;
    const Millis waited = run_worker_until_it_opens([&](Millis time) {
      if (time < hold) return;
      EXPECT_EQ(engine_link(state).text, shown ? kStatusWaiting : kStatusLoading);
      state.seats_held = 0;
    });
    EXPECT_EQ(waited, hold);
    EXPECT_EQ(log.has("앞 연결 닫기 기다림"), shown);
    EXPECT_EQ(log.has("앞 연결 닫힘("), shown);
  }
}

TEST_F(EngineTest, AWorkerThatIsReplacedOrStoppedWhileWaitingOpensNothing) {
  audio->on_find = [] { ADD_FAILURE(); };
  state.meter_seats = 1;
  spawn_engine_worker(engine, "Mic");
  spawn_engine_worker(engine, "Other");
  run_thread();
  EXPECT_TRUE(log.has("일꾼 취소(세대 1 · 시작 전에 세대 바뀜)"));
  run_thread([&](Millis time) { state.running = time < 3s; });
  EXPECT_TRUE(log.has("일꾼 취소(세대 2 · 시작 전에 끔)"));
  EXPECT_EQ(state.status.load(), kStatusStopped);
  EXPECT_EQ(state.seats_held, 0u);
}

TEST_F(EngineTest, AWorkerShowsItsStopAtOnceButLogsItsEndOnlyWithTheStreamClosed) {
  int closes = 0;
  audio->on_close = [&] {
    ++closes;
    EXPECT_EQ(state.status.load(), kStatusStopped);
    EXPECT_FALSE(log.has("일꾼 끝"));
  };
  run_worker_until_it_opens();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(log.has("일꾼 끝(세대 1 · 정지)"));
}

TEST_F(EngineTest, ChoosingTheSameMicrophoneRevivesAWorkerThatPanickedOrNeverStarted) {
  const Task failures[] = {
      [&] {
        audio->out_of_threads = true;
        EXPECT_THROW(switch_engine(engine, "Gone"), Panic);
        audio->out_of_threads = false;
      },
      [&] { run_thread([](Millis) { panic("boom"); }); },
  };
  for (const Task& failure : failures) {
    failure();
    EXPECT_EQ(state.status.load(), kStatusDeviceError);
    EXPECT_EQ(engine_link(state).cause, "engine_error");
    EXPECT_EQ(state.seats_held, 0u);
    switch_engine(engine, "Gone");
    ASSERT_EQ(audio->threads.size(), 1u);
  }
  run_thread([&](Millis) {
    spawn_engine_worker(engine, "Other");
    panic("late");
  });
  EXPECT_TRUE(log.has("엔진 스레드 패닉: boom — ") && log.has("상태는 안 건드림): late"));
  EXPECT_TRUE(state.running && !state.stopped_by_error);
  audio->threads.clear();
}

TEST_F(EngineTest, TheMeterHoldsTheMicrophoneOnlyWhileItCanBeSeen) {
  state.meter_wanted = false;
  const auto attempts = run_meter(4s, [&](Millis time) {
    state.meter_wanted = time >= 1s && time != 2s;
    audio->deliver(std::array{0.1f, -0.7f, NAN});
    const bool open = time > 1s && time != 2100ms;
    EXPECT_EQ(state.out_meter.load(), open ? 0.7f : 0) << time.count();
  });
  EXPECT_THAT(attempts, testing::ElementsAre(1s, 2100ms));
  EXPECT_TRUE(log.has("막대용 연결을 열지 않음(장치=Mic") &&
              log.has("막대용 연결을 닫음(장치=Mic"));
}

TEST_F(EngineTest, TheMeterBacksOffFromSilenceButReopensAtOnceAfterALongRun) {
  const auto attempts = run_meter(26s, [&](Millis time) {
    if (time > 9s) audio->deliver(std::array{0.5f});
    if (time == 25s) audio->break_streams({CaptureError::Kind::DeviceNotAvailable});
  });
  EXPECT_THAT(attempts, testing::ElementsAre(0s, 3600ms, 9200ms, 25100ms));
  EXPECT_TRUE(log.has("소리 없음 · 콜백이 1.5초 안 옴) — 막대 0 · 다시 열기 4초 뒤"));
  EXPECT_TRUE(log.has("막대용 연결 다시 엶(장치=Mic · 실패 2번 뒤)"));
  EXPECT_TRUE(log.has("막대 0 · 곧바로 다시 연다"));
}

TEST_F(EngineTest, TheMeterWaitsOutAWorkerAndThenAnUnpluggedDevice) {
  state.seats_held = 1;
  const auto healthy = audio->mics.exchange({});
  const auto attempts = run_meter(111s, [&](Millis time) {
    if (time == 100s) state.seats_held = 0;
    if (time == 110s) audio->mics.store(healthy), ++state.device_event_count;
  });
  EXPECT_THAT(attempts, testing::ElementsAre(110s));
  EXPECT_TRUE(log.has("기다림(2초째") && log.has("기다림(62초째") && !log.has("기다림(3초째"));
  EXPECT_TRUE(log.has("활성 캡처 장치 0개(우리 가상 마이크 포함)) — 다음 시도 8초 뒤"));
}

TEST(EngineThreads, RapidSwitchingLeavesOneStreamOneSeatAndATrueStatus) {
  const auto audio = std::make_shared<ThreadedFakeAudio>();
  const Engine engine{std::make_shared<AudioState>(), audio};
  AudioState& state = *engine.state;
  const std::jthread microphone([&](const std::stop_token& stop) {
    for (const std::vector buffer(300, 0.25f); !stop.stop_requested(); sleep_for(3ms)) {
      audio->deliver(buffer);
      (void)engine_link(state);
    }
  });
  const auto churn = [&](unsigned seed) {
    std::minstd_rand random(seed);
    for (int i = 0; i < 150; ++i, sleep_for(Millis(random() % 12))) {
      const std::string device = std::array{"Mic", "Other", "Gone"}[random() % 3];
      if (random() % 5 != 0) {
        switch_engine(engine, device);
      } else {
        state.running = false;
        spawn_meter_connection(engine, device);
      }
    }
  };
  {
    const std::jthread rival(churn, 1);
    churn(2);
  }

  spawn_engine_worker(engine, "Mic");
  EXPECT_TRUE(eventually(
      [&] { return audio->living_threads == 1 && engine_link(state).kind == "flowing"; }));
  EXPECT_EQ(state.seats_held, 1u);
  EXPECT_EQ(state.meter_seats, 0u);

  state.running = false;
  ASSERT_TRUE(eventually([&] { return audio->living_threads == 0; }));
  EXPECT_FALSE(audio->streams_overlapped);
  EXPECT_EQ(state.seats_held + state.worker_seats.load().size() + audio->open_streams(), 0u);
  EXPECT_EQ(state.status.load(), kStatusStopped);
  EXPECT_EQ(state.out_meter.load(), 0);
}

}  // namespace
}  // namespace orvella
