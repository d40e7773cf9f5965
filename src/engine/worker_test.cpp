#include "engine/worker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/panic.h"
#include "config/testing.h"
#include "engine/engine_link.h"
#include "engine/testing.h"

namespace orvella {
namespace {

using testing::Each;
using testing::ElementsAre;
using Kind = CaptureError::Kind;

const CaptureError kGone{Kind::DeviceNotAvailable};
const CaptureError kDenied{Kind::BackendSpecific, " Access\r\n\tdenied (0x80070005)"};

// A seated worker, stepped by hand on the simulated clock.
class WorkerTest : public testing::Test {
 protected:
  WorkerTest() {
    audio->on_write = [this](std::span<const std::int16_t> block) {
      if (driver_accepts) written.insert(written.end(), block.begin(), block.end());
      return driver_accepts;
    };
    state.denoise_on = false;
    state.gate.store({.gate_on = false});
    start();
  }

  void start(bool overlap = false) {
    worker.reset();
    spawn_engine_worker(engine, "Mic");
    state.seat_generation = state.generation.load();
    worker.emplace(engine, state.generation, "Mic", overlap);
  }

  void set_mic(FakeAudio::Mic mic) { (*audio->mics.lock())["Mic"] = std::move(mic); }
  void unplug() { audio->mics.lock()->erase("Mic"); }

  // Gives how long the worker took to get a stream.
  Millis connect() {
    const Millis since = audio->now();
    while (audio->open_streams() == 0 && audio->now() - since < 100s) worker->step();
    return audio->now() - since;
  }

  void play(std::size_t samples = kBlockSamples) {
    audio->deliver(std::vector(samples, 0.5f));
    worker->step();
  }

  void flow_for(Millis time) {
    connect();
    play(500);
    audio->advance(time);
    play(500);
  }

  void lose(const CaptureError& error) {
    audio->break_streams(error);
    worker->step();
  }

  // The times of the attempts that reach the device within `span`, counted from now.
  std::vector<Millis> attempts_within(
      Millis span, const Task& between = [] {}) {
    const Millis since = audio->now();
    std::vector<Millis> times;
    audio->on_find = [&] { times.push_back(audio->now() - since); };
    for (; audio->now() - since <= span; between()) worker->step();
    audio->on_find = nullptr;
    return times;
  }

  std::size_t lines_with(std::string_view part) const {
    const std::string text = log.text();
    return std::ranges::count_if(split(text, '\n'),
                                 [&](auto line) { return contains(line, part); });
  }

  TestLog log;
  std::shared_ptr<FakeAudio> audio = std::make_shared<FakeAudio>();
  Engine engine{std::make_shared<AudioState>(), audio};
  AudioState& state = *engine.state;
  std::optional<Worker> worker;
  std::vector<std::int16_t> written;
  bool driver_accepts = true;

  void TearDown() override { audio->threads.clear(); }
};

TEST_F(WorkerTest, WhatWasSaidWhileMutedStaysSilentInABacklog) {
  connect();
  state.muted = true;
  audio->deliver(std::vector(kBlockSamples * 2 + 1, 0.5f));
  state.muted = false;
  audio->deliver(std::vector(kBlockSamples * (kMutedEchoBlocks + 2), 0.5f));
  for (int i = 0; i < 3 + kMutedEchoBlocks; ++i) worker->step();
  EXPECT_EQ(written, std::vector<std::int16_t>(kBlockSamples * (3 + kMutedEchoBlocks), 0));
  worker->step();
  EXPECT_NE(written.back(), 0);
}

TEST_F(WorkerTest, ARampArrivesWholeWhateverTheBufferSizes) {
  set_mic({.format = StreamFormat{48000, 2}});
  connect();
  std::vector<std::int16_t> expected;
  for (const int frames : {1, 479, 0, 4801, 333, 7000, 826}) {
    std::vector<float> stereo;
    for (int i = 0; i < frames; ++i) {
      const float sample = static_cast<float>(expected.size()) / 16384;
      stereo.insert(stereo.end(), {sample + 0.125f, sample - 0.125f});
      expected.push_back(to_pcm16(sample));
    }
    audio->deliver(stereo);
    worker->step();  // Leaves a backlog.
  }
  for (int i = 0; i < 28 && written.size() < expected.size(); ++i) worker->step();
  EXPECT_EQ(written, expected);
  EXPECT_EQ(engine_link(state).kind, "flowing");
}

TEST_F(WorkerTest, MuteSilencesTheVeryNextBlockAndOutlastsAReconnect) {
  flow_for(0s);
  EXPECT_THAT(std::exchange(written, {}), Each(16383));
  state.muted = true;
  play();
  lose(kGone);
  flow_for(0s);
  EXPECT_EQ(written, std::vector<std::int16_t>(3 * kBlockSamples));
  EXPECT_EQ(state.in_meter.load(), 0.5f);
}

TEST_F(WorkerTest, EachCauseHasItsStatusAndSoundResumesWhenItEnds) {
  const auto backend = [](const char* text) { return CaptureError{Kind::BackendSpecific, text}; };
  struct Case {
    Task cause;
    std::string_view status, reason, line;
  };
  const Case cases[] = {
      {[&] { unplug(); }, kStatusWaiting, "unplugged",
       "목록에 없음 · 활성 캡처 장치 2개 중에 없음"},
      {[&] { audio->mics.store({}); }, kStatusWaiting, "service_restart", "활성 캡처 장치 0개"},
      {[&] { unplug(), audio->list_unreadable = true; }, kStatusWaiting, "service_restart",
       "WASAPI 장치 열거에 같은 이름의 입력 장치가 없음"},
      {[&] { set_mic({.build_error = backend("0x88890010")}); }, kStatusWaiting, "service_restart",
       "(SERVICE_NOT_RUNNING)"},
      {[&] { set_mic({.build_error = backend("0x8889000a")}); }, kStatusExclusive, "exclusive",
       "단독 사용 중(DEVICE_IN_USE)"},
      {[&] { set_mic({.format = StreamFormat{384000}}); }, kStatusBadFormat, "open_failed",
       "형식 미지원 · 장치의 윈도우 형식 "},
      {[&] { set_mic({.build_error = CaptureError{Kind::ConfigNotSupported}}); }, kStatusOpenFailed,
       "open_failed", "장치 형식(48000 Hz·1채널) 그대로"},
      {[&] {
         set_mic({std::nullopt, CaptureError{Kind::ConfigNotSupported}});
       },
       kStatusOpenFailed, "open_failed", "형식 문제인지 모름(48000 Hz 로 열어 봄)"},
      {[&] { set_mic({.start_error = kDenied}); }, kStatusOpenFailed, "open_failed",
       "(DEVICE_INVALIDATED) · A backend-specific error has occurred: Access denied (0x"},
      {[&] { audio->on_find = [] { panic("boom"); }; }, kStatusOpenFailed, "open_failed",
       "그 밖 · WASAPI 패닉: boom"},
      {[&] {
         set_mic({.build_error = kDenied});
         audio->privacy_state.user_desktop_consent = {ConsentValue::Kind::Text, "Deny"};
       },
       kStatusPrivacy, "open_failed", "바로) · 윈도우 마이크 사용 허용 꺼짐(데스크톱 앱)\n"},
  };
  const auto healthy = audio->mics.load();
  for (const Case& row : cases) {
    SCOPED_TRACE(row.line);
    flow_for(10s);
    row.cause();
    lose(kGone);
    worker->step();
    EXPECT_EQ(state.status.load(), row.status);
    EXPECT_EQ(restart_reason_name(state), row.reason);
    EXPECT_EQ(state.out_meter.load(), 0);
    EXPECT_TRUE(log.has(row.line)) << log.text();

    audio->mics.store(healthy);
    audio->list_unreadable = false;
    audio->on_find = nullptr;
    EXPECT_EQ(connect(), 2s);
    written.clear();
    play(kBlockSamples - 1);
    EXPECT_TRUE(written.empty()) << "samples of the lost stream were kept";
    play(1);
    EXPECT_EQ(written.size(), kBlockSamples);
    EXPECT_EQ(engine_link(state).kind, "flowing");
  }
  EXPECT_EQ(lines_with("— 곧바로 다시 열어 본다"), std::size(cases));
  EXPECT_EQ(lines_with("다시 연결됨(세대 1 · 장치=Mic · 실패 1번 뒤 · 이유=none)"),
            std::size(cases));
  EXPECT_EQ(lines_with("마이크 사용 허용 = "), 2u);
  EXPECT_EQ(audio->vmic_opens, 1);
}

TEST_F(WorkerTest, AStreamThatFallsSilentIsAShortDrop) {
  flow_for(3s);
  audio->advance(1500ms);
  worker->step();
  ASSERT_EQ(audio->open_streams(), 1u);
  audio->advance(1ms);
  worker->step();
  EXPECT_TRUE(
      log.has("입력 끊김(세대 1 · 장치=Mic · 소리 없음 · 소리가 1.5초 안 옴 · 소리 4.5초만 옴 · "
              "이유=open_failed · 짧게 끊김 1번째) — 다음 시도 2초 뒤"));
  EXPECT_EQ(connect(), 2s);
  lose(kGone);
  EXPECT_TRUE(log.has("입력 장치 열기 실패 2번째(세대 1 · 이유=open_failed · 장치 무효"));
  EXPECT_EQ(connect(), 4s);
}

TEST_F(WorkerTest, AChangedFormatIsConvertedAndNotedForTenSeconds) {
  flow_for(10s);
  set_mic({.format = StreamFormat{24000, 1, SampleFormat::F32}});
  lose(kGone);
  connect();
  play(240);
  EXPECT_TRUE(log.has("입력 형식 24000 Hz → 48000 Hz 로 바꿔 씀"));
  audio->advance(9999ms);
  play(240);
  EXPECT_NEAR(written.back(), 16383, 20);
  EXPECT_EQ(restart_reason_name(state), "format_changed");
  audio->advance(1ms);
  play(240);
  EXPECT_EQ(restart_reason_name(state), "none");

  set_mic({.format = std::nullopt});
  lose(kGone);
  flow_for(0s);
  EXPECT_EQ(restart_reason_name(state), "none");
}

TEST_F(WorkerTest, AttemptsBackOffAndTheLogThinsOut) {
  set_mic({.build_error = kDenied});
  EXPECT_THAT(attempts_within(100s), ElementsAre(0s, 2s, 6s, 14s, 30s, 60s, 90s));
  ASSERT_EQ(attempts_within(1000s).size(), 33u);
  EXPECT_EQ(lines_with("입력 장치 열기 실패"), 7u);
  EXPECT_TRUE(log.has("실패 5번째") && log.has("실패 20번째") && log.has("실패 40번째"));
}

TEST_F(WorkerTest, AStormOfNotificationsCannotHammerAListedDevice) {
  set_mic({.build_error = kDenied});
  attempts_within(30s);
  EXPECT_THAT(attempts_within(29s, [&] { ++state.device_event_count; }),
              ElementsAre(200ms, 4200ms, 12200ms, 28200ms));
  EXPECT_FALSE(log.has("(장치 알림 때)"));
}

TEST_F(WorkerTest, AReplugCutsTheBackOffShort) {
  unplug();
  attempts_within(35s);
  ++state.device_event_count;
  worker->step();
  set_mic({});
  switch_engine(engine, "Mic");
  EXPECT_EQ(state.generation, 1u);
  EXPECT_EQ(connect(), 2s);
}

TEST_F(WorkerTest, TheDriverIsTriedOncePerWorkerAndOnlyNewsIsLogged) {
  struct Case {
    std::optional<std::uint32_t> error;
    bool overlap;
    std::string_view status, cause;
  };
  const Case cases[] = {
      {5, false, "실행 중 (가상 마이크 열기 실패 — 오류 5)", "vmic_open"},
      {5, true, "실행 중 (가상 마이크 열기 실패 — 옛 일꾼이 아직 잡고 있을 수 있음 · 일꾼 2개)",
       "vmic_open"},
      {2, false, kStatusNoDriver, "no_driver"},
      {std::nullopt, false, kStatusFlowing, ""},
      {std::nullopt, false, kStatusFlowing, ""},
  };
  state.seats_held = 2;
  for (const Case& row : cases) {
    audio->vmic_error = row.error;
    start(row.overlap);
    flow_for(10s);
    lose(kGone);
    flow_for(0s);
    EXPECT_EQ(state.status.load(), row.status);
    EXPECT_EQ(engine_link(state).cause, row.cause);
    EXPECT_EQ(state.vmic_open_result, row.error ? std::int64_t{*row.error} : -1);
    EXPECT_EQ(state.out_meter.load(), 0.5f);
  }
  EXPECT_EQ(audio->vmic_opens, 5);
  EXPECT_EQ(lines_with("] 가상 마이크 열"), 3u);
}

TEST_F(WorkerTest, ARefusedWriteCostsOnlyItsBlock) {
  flow_for(1s);
  written.clear();
  driver_accepts = false;
  audio->advance(1s);
  play();
  EXPECT_EQ(state.last_vmic_write_ms.load(), 1s);
  driver_accepts = true;
  play();
  EXPECT_EQ(state.last_vmic_write_ms.load(), 2s);
  EXPECT_EQ(written.size(), kBlockSamples);
}

TEST_F(WorkerTest, AReplacedWorkerLeavesItsSuccessorsValuesAlone) {
  connect();
  spawn_engine_worker(engine, "Other");
  state.status.store("successor");
  state.warming = false;
  state.gate_open = false;
  state.in_meter.store(0.125f);
  state.out_meter.store(0.25f);

  play();
  lose(kGone);
  const Worker late(engine, 1, "Mic", false);
  EXPECT_EQ(state.status.load(), "successor");
  EXPECT_EQ(restart_reason_name(state), "none");
  EXPECT_FALSE(state.warming || state.gate_open);
  EXPECT_EQ(state.in_meter.load(), 0.125f);
  EXPECT_EQ(state.out_meter.load(), 0.25f);
}

}  // namespace
}  // namespace orvella
