/*
 * Runs the follower, the flow and the page commands together against test endpoints, settings and
 * time. Each letter given to begin and plug stands for a device that is present from then on, and
 * run_until lets the passes happen. story() lists what reached the engine and the pages, stamped
 * in milliseconds, so one string checks both the order and the moment of the effects.
 */
#include <thread>

#include "devices/devices.h"
#include "devices/testing.h"

namespace orvella {
namespace {

// Starts from a default config with saving broken, so the microphone that begin picks stays in
// `unsaved_input`.
class FirstRun : public DevicesFixture {
 protected:
  FirstRun() : DevicesFixture(AppConfig()) { settings.fail_saves(true); }
};

TEST_F(FirstRun, AFailedSaveIsRetriedOnceAMinute) {
  EXPECT_EQ(follower->input_candidate_count, kCandidatesUnknown);
  begin("SA");
  EXPECT_EQ(follower->input_candidate_count, 1u);
  run_until(3s);
  settings.fail_saves(false);
  // Saving works again from 3 s, yet nothing is written until the minute since the last try is
  // over at 90 s.
  run_until(89s);
  EXPECT_FALSE(settings.on_disk());
  run_until(90s);
  EXPECT_EQ(id_on_disk(), "a");
  EXPECT_FALSE(follower->unsaved_input.load());
  EXPECT_EQ(story(), "0 run A; ");
}

// The first three exits leave the slot filled, which is what lets the last one save. 3200 ms is
// past the 3 s deadline, 2900 ms is not.
TEST_F(FirstRun, TheExitSavesOnceMoreIfItHasTheTimeAndTheLock) {
  begin("A");
  resave_input_on_exit(app, 0ms);
  EXPECT_TRUE(log.has("다시 저장 못 함"));
  settings.fail_saves(false);

  resave_input_on_exit(app, 3200ms);
  EXPECT_TRUE(log.has("이미 3200ms 걸려"));
  {
    const auto held = follower->flow.lock();
    // The exit runs on another thread because this one holds the lock that it must fail to get.
    std::thread([&] { resave_input_on_exit(app, 0ms); }).join();
  }
  EXPECT_TRUE(log.has("잠금을 300ms 안에 못 잡아"));
  EXPECT_FALSE(settings.on_disk());

  resave_input_on_exit(app, 2900ms);
  EXPECT_EQ(id_on_disk(), "a");
  EXPECT_FALSE(follower->unsaved_input.load());
}

TEST_F(FirstRun, AnInputThatIsNoLongerTheChoiceIsNeverSaved) {
  begin("A");
  settings.fail_saves(false);
  follower->flow.lock()->saved = {"B", "b", ""};
  // The exit only skips the outdated input; a pass in the following two minutes empties the slot.
  resave_input_on_exit(app, 0ms);
  run_until(2min);
  EXPECT_FALSE(settings.on_disk());
  EXPECT_FALSE(follower->unsaved_input.load());
}

using Questions = DevicesFixture;

TEST_F(Questions, AnAcceptedDeviceRunsAndIsSaved) {
  begin("A");
  plug(10s, "AB");
  run_until(13s);
  EXPECT_EQ(call("mic_flow_state"),
            R"({"rev":3,"running":"A","temp":false,"waiting":false,"notice":null,"ask":{"id":1,)"
            R"("kind":"new","text":"입력 장치(B)가 연결되었습니다. 이 장치로 변경할까요?",)"
            R"("device":"B"}})");
  answer(20s, true);
  run_until(1h);
  EXPECT_EQ(story(), "0 run A; 12500 new B; 20000 run B; ");
  EXPECT_EQ(id_on_disk(), "b");
  EXPECT_TRUE(status()["ask"].is_null());
}

// An absence of 1 s, from 100 s to 101 s, asks nothing. One of 2 s, from 200 s to 202 s, counts as
// a replug and asks again.
TEST_F(Questions, ADeclinedDeviceIsAskedAboutOnlyAfterARealReplug) {
  begin("A");
  plug(10s, "AB");
  answer(20s, false);
  plug(100s, "A");
  plug(101s, "AB");
  plug(200s, "A");
  plug(202s, "AB");
  run_until(1h);
  EXPECT_EQ(story(), "0 run A; 12500 new B; 204500 new B; ");
  EXPECT_FALSE(settings.on_disk());
}

// C's question is open when the saved A returns, so it is deferred, and the yes to A at 40 s
// brings it back at that same moment. Nothing is written, because A is already the saved device.
TEST_F(Questions, TheSavedDeviceGoesFirstAndTheNewOneFollowsItsAnswer) {
  begin("AB");
  plug(10s, "B");
  plug(20s, "BC");
  plug(30s, "ABC");
  answer(40s, true);
  EXPECT_EQ(story(),
            "0 run A; 13500 run B; 13500 switched; 22500 new C; 32500 return A; "
            "40000 run A; 40000 new C; ");
  EXPECT_TRUE(status()["notice"].is_null());
  EXPECT_FALSE(settings.on_disk());
}

// B leaves 100 ms before the yes. The list that mic_answer_task reads at that moment no longer has
// it, so B is not run, and its next arrival asks again.
TEST_F(Questions, ADeviceThatLeftJustBeforeTheAnswerIsNotChosenButAskedAboutAgain) {
  begin("A");
  plug(10s, "AB");
  plug(20s, "A");
  answer(20'100ms, true);
  plug(30s, "AB");
  run_until(1h);
  EXPECT_EQ(story(), "0 run A; 12500 new B; 32500 new B; ");
  EXPECT_FALSE(settings.on_disk());
}

TEST_F(Questions, AnAnswerDuringTheGraceLetsTheWatchRest) {
  begin("A");
  plug(10s, "AS");
  plug(20s, "S");
  plug(30s, "SB");
  run_until(31s);
  ASSERT_TRUE(follower->flow.lock()->grace_since);
  answer(31s, true);
  // Counted from the yes on: a single reading up to 40 s shows that the list is no longer polled
  // once the grace is over.
  const int before = readings();
  run_until(40s);
  EXPECT_EQ(readings() - before, 1);
  EXPECT_EQ(story(),
            "0 run A; 12500 new Stereo Mix; 23500 no_device; 31000 run Stereo Mix; 32500 new B; ");
}

// The notice has ID 1 and the question a later one, so both calls miss. Each raises `rev` by 1 and
// leaves the rest of the status as it was.
TEST_F(Questions, AStaleAnswerOrCloseOnlyRedrawsThePage) {
  begin("B");
  plug(10s, "BC");
  run_until(20s);
  Json expected = status();
  EXPECT_EQ(call("mic_answer", R"({"id":1,"change":true})"), "null");
  EXPECT_EQ(call("mic_notice_close", R"({"id":2})"), "null");
  expected["rev"] = expected["rev"].get<int>() + 2;
  EXPECT_EQ(status(), expected);
  EXPECT_EQ(json_text(status()["notice"]),
            R"({"id":1,"kind":"switched","text":"입력 장치(A) 연결이 해제되어 B(으)로 )"
            R"(변경되었습니다.","close":true,"err":false})");
  call("mic_notice_close", R"({"id":1})");
  EXPECT_TRUE(status()["notice"].is_null());
}

using Commands = DevicesFixture;

TEST_F(Commands, TheVirtualMicrophoneIsNeitherListedNorChosen) {
  begin("AS");
  EXPECT_EQ(call("list_inputs"), R"(["A","Stereo Mix"])");
  EXPECT_TRUE(call("set_input", R"({"input":"Mic oRVELLA"})").ends_with("없다(함정 17)"));
  EXPECT_TRUE(call("set_input", R"({"input":"V"})").ends_with("없다(어댑터 이름 · 함정 17)"));
  EXPECT_EQ(story(), "0 run A; ");
  EXPECT_FALSE(settings.on_disk());
}

TEST_F(Commands, AChoiceAlwaysReachesTheEngineAndTheFile) {
  begin("A");
  // Changed without a pass, so the flow does not know B yet and set_input has to find it by
  // enumerating.
  outside->lock()->endpoints = endpoints("AB");
  for (const auto& [name, id] : {std::pair{"A", "a"}, {"B", "b"}, {"Absent", ""}}) {
    EXPECT_EQ(call("set_input", json_text({{"input", name}})), "null");
    EXPECT_EQ(settings.on_disk().value().input_device, name);
    EXPECT_EQ(id_on_disk(), id);
  }
  EXPECT_EQ(story(), "0 run A; 0 run A; 0 run B; 0 run Absent; ");
}

// The engine fails first, the choice is still saved, and the later failure to reach the pages is
// logged but does not replace the reply.
TEST_F(Commands, EveryActionRunsAndTheFirstFailureIsTheReply) {
  begin("AB");
  outside->lock()->engine_panics = true;
  outside->lock()->pages_gone = true;
  EXPECT_EQ(call("set_input", R"({"input":"B"})"), "오디오 장치 오류: boom");
  EXPECT_EQ(id_on_disk(), "b");
  EXPECT_TRUE(log.has("[F15] X29 입력 장치 변경: 오디오 장치 오류: boom"));
  EXPECT_TRUE(log.has("[X29] mic-flow 를 화면에 못 보냄: gone"));
}

TEST_F(Commands, StartTakesThePagesDeviceWhenThereIsNoWatchThread) {
  start_device_watch(app, audio, refuse_thread);
  EXPECT_TRUE(log.has("장치 감시 스레드를 못 띄움: no more threads"));
  EXPECT_EQ(call("start", R"({"input":""})"), "null");
  EXPECT_EQ(call("start", R"({"input":"B"})"), "null");
  EXPECT_EQ(story(), "0 start B; ");
  outside->lock()->engine_panics = true;
  EXPECT_EQ(call("start", R"({"input":"B"})"), "오디오 장치 오류: boom");
}

TEST_F(Commands, ConsumersAreSummarised) {
  EXPECT_EQ(call("consumers"), R"({"names":[],"summary":null})");
  audio->consumers.store({"a", "b", "c"});
  EXPECT_EQ(call("consumers"), R"({"names":["a","b","c"],"summary":"a · b 외 1개"})");
}

}  // namespace
}  // namespace orvella
