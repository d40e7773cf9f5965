/*
 * Checks the commands as a page would use them, by name and JSON, against a fake machine and test
 * settings. The AudioState that the commands receive is the one the test holds, so a test can set
 * a field and read it through a command, or call a setter and then look at the engine and the
 * disk.
 */
#include "engine/commands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "config/testing.h"
#include "engine/testing.h"
#include "shell/testing.h"

namespace orvella {
namespace {

class EngineCommands : public testing::Test {
 protected:
  EngineCommands() {
    app->manage(settings.state);
    app->manage(state);
    app->manage(std::make_shared<Engine>(state, audio));
    add_engine_commands(commands);
  }

  // Gives the reply as JSON text, or the error behind a "rejected: " prefix, so that success and
  // failure can both be compared as plain strings.
  std::string call(const char* name, std::string_view arguments = "{}") {
    const shell::Reply reply = call_command(commands, app, name, arguments);
    return reply ? json_text(*reply) : "rejected: " + reply.error();
  }

  TestSettings settings;
  std::shared_ptr<AudioState> state = std::make_shared<AudioState>();
  std::shared_ptr<FakeAudio> audio = std::make_shared<FakeAudio>();
  std::shared_ptr<shell::FakeApp> app = std::make_shared<shell::FakeApp>();
  shell::CommandTable commands;
};

TEST_F(EngineCommands, SettersReachTheEngineEvenWhenTheSaveFails) {
  EXPECT_EQ(call("set_volume", R"({"volume":1.41})"), "null");
  EXPECT_EQ(call("set_gate", R"({"on":false,"vad":5,"level":0.5})"), "null");
  EXPECT_EQ(call("set_denoise", R"({"on":false})"), "null");
  // From here on saving fails, so the mute reaches the engine but is missing from the settings
  // compared below.
  settings.fail_saves(true);
  EXPECT_TRUE(call("set_mute", R"({"on":true})").starts_with("rejected: 설정을 쓰지 못했습니다"));

  const BlockParams live = state->block_params();
  EXPECT_EQ(live.volume, 1.4f);
  // The engine takes the gate values as they came, while the saved copy is limited: 5 here, 1 on
  // disk.
  EXPECT_EQ(live.gate.gate_vad, 5);
  EXPECT_TRUE(live.muted && !live.denoise_on && !live.gate.gate_on);
  EXPECT_EQ(settings.on_disk(),
            (AppConfig{.denoise_on = false, .gate_on = false, .gate_vad = 1, .gate_level = 0.5f}));
}

TEST_F(EngineCommands, LevelsAreAlwaysValidJson) {
  state->in_meter.store(1);
  state->out_meter.store(NAN);
  // NaN has no JSON form and comes out as null; the decibels fall to the floor instead.
  EXPECT_EQ(call("meter"), "null");
  EXPECT_EQ(call("live"), R"({"in_db":0.0,"out_db":-99.0})");
  state->in_meter.store(1e-6f);
  state->out_meter.store(0.1f);
  EXPECT_EQ(call("meter"), "0.1");
  EXPECT_EQ(call("live"), R"({"in_db":-99.0,"out_db":-20.0})");
}

TEST_F(EngineCommands, TheBadgeIsGreenOnlyWhileTheNewestWorkerDelivers) {
  EXPECT_EQ(call("engine_link"),
            R"({"kind":"off","text":"정지됨","retry":false,"cause":"","cause_text":""})");
  using enum RestartReason;
  constexpr std::string_view kCannot = "입력 장치에 연결할 수 없습니다";
  // A row that leaves out the text or the cause expects an empty one.
  struct Case {
    bool seated;
    RestartReason reason;
    std::string_view status, kind, text, cause;
  };
  const Case cases[] = {
      {false, None, kStatusFlowing, "starting", kStatusLoading},
      {true, None, kStatusStopped, "starting", kStatusLoading},
      {true, None, kStatusSwitching, "down", kStatusWaiting},
      {true, FormatChanged, kStatusFlowing, "flowing"},
      {true, Unplugged, kStatusFlowing, "down", kStatusWaiting},
      {true, Unplugged, kStatusLoading, "down", kStatusWaiting},
      {true, OpenFailed, kStatusBadFormat, "down", kCannot},
      {true, OpenFailed, kStatusPrivacy, "down", kCannot, "mic_privacy"},
      {true, Exclusive, kStatusExclusive, "down", kCannot, "exclusive"},
  };
  state->running = true;
  for (const Case& row : cases) {
    // seat_generation stays 0 in this test, so generation 1 stands for a newest worker that has
    // not sat down yet.
    state->generation = row.seated ? 0 : 1;
    state->reason = row.reason;
    state->status.store(std::string(row.status));
    const Json link = *parse_json(call("engine_link"));
    EXPECT_EQ(link["kind"], row.kind) << row.status;
    EXPECT_EQ(link["text"], row.text) << row.status;
    EXPECT_EQ(link["cause"], row.cause) << row.status;
  }
}

TEST_F(EngineCommands, AMeterWithoutAThreadIsRejected) {
  // The spawn fails, spawn_meter_connection panics, and the guard makes a rejection of it.
  audio->out_of_threads = true;
  EXPECT_TRUE(
      call("start_monitor", R"({"input":"Mic"})").starts_with("rejected: 오디오 장치 오류: "));
}

}  // namespace
}  // namespace orvella
