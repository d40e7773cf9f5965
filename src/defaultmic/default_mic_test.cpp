#include "defaultmic/default_mic.h"

#include <thread>

#include "base/panic.h"
#include "defaultmic/commands.h"
#include "defaultmic/testing.h"
#include "shell/testing.h"

namespace orvella {
namespace {

// Threads are real, except that the test decides when the retry runs.
class Manager : public DefaultMicFixture {
 protected:
  ~Manager() override {
    if (!threads.empty()) wait_for_watcher();
    mic.reset();
    retry = nullptr;
    facts()->on_notice = nullptr;
    for (auto& thread : threads) thread.join();
  }

  void set_up() {
    mic = std::make_shared<DefaultMic>(DefaultMicServices{
        .system = windows,
        .config = settings.state,
        .emit = emitter(),
        .engine_running = [this] { return slept >= engine_starts; },
        .spawn = [this](std::string name, Task body) { return spawn(name, std::move(body)); },
        .sleep = [this](Millis time) { slept += time; }});
    setting_up = true;
    mic->set_up();
    setting_up = false;
  }

  Result<> spawn(std::string_view name, Task body) {
    if (name == kDefaultMicThread && !with_watcher) return fail("no more threads");
    if (setting_up && name.empty()) {
      retry = std::move(body);
    } else {
      threads.emplace_back(std::move(body));
    }
    return {};
  }

  void wait_for_watcher() {
    ASSERT_TRUE(!with_watcher || eventually([&] { return facts()->on_notice != nullptr; }));
  }

  RoleIds saved_holders() { return settings.on_disk().value().prev_default_mic_roles; }

  std::shared_ptr<DefaultMic> mic;
  std::vector<std::thread> threads;
  Task retry;
  Millis slept{};
  Millis engine_starts{};
  bool setting_up = false;
  bool with_watcher = true;
};

TEST_F(Manager, TakesTellsRetakesAndGivesBack) {
  facts()->plugged = "ABCV";
  set_up();
  EXPECT_EQ(windows->holders(), "VVV");
  EXPECT_EQ(saved_holders(), role_ids("AAB"));
  EXPECT_FALSE(retry);

  ASSERT_TRUE(eventually([&] { return facts()->readings == 2; }));
  facts()->holders = "VCV";
  facts()->on_notice({.kind = EndpointNotice::Kind::DefaultChanged, .capture = true});
  ASSERT_TRUE(eventually([&] { return events.load() == "changed(Webcam)"; }));
  EXPECT_EQ(saved_holders(), role_ids("AAB"));

  EXPECT_TRUE(mic->reclaim_default_mic_task());
  EXPECT_EQ(take_events(), "changed(Webcam)cleared()");
  EXPECT_EQ(saved_holders(), role_ids("ACB"));

  mic->stop_watcher_and_restore_default_mic("업데이트");
  EXPECT_EQ(windows->holders(), "ACB");
  EXPECT_TRUE(exit_restore_done);
  EXPECT_EQ(mic->state().default_mic_status()["phase"], "shutting_down");
  EXPECT_EQ(mic->reclaim_default_mic_task().error(), "앱을 종료하는 중입니다.");

  mic->revive();
  EXPECT_EQ(windows->holders(), "VVV");
  EXPECT_FALSE(exit_restore_done);
  EXPECT_TRUE(mic->reclaim_default_mic_task());
}

TEST_F(Manager, TheExitLeavesTheRolesWhenAskedTo) {
  change_settings([](AppConfig& config) { config.restore_default_mic_on_exit = false; });
  set_up();
  mic->stop_watcher_and_restore_default_mic("종료");
  EXPECT_EQ(windows->holders(), "VVV");
  EXPECT_TRUE(exit_restore_done);
}

TEST_F(Manager, TheSwitchTakesNothingWhileAnInstallerIsBeingStarted) {
  set_up();
  mic->stop_watcher_and_restore_default_mic("업데이트");
  EXPECT_FALSE(mic->set_default_mic(true));
  EXPECT_EQ(windows->holders(), "AAB");
}

// Logging off both ends the program and dismisses the installer's consent prompt.
TEST_F(Manager, AnInstallerThatFailsDuringTheExitRevivesNothing) {
  set_up();
  mic->stop_watcher_and_restore_default_mic("업데이트");
  mic->stop_watcher_and_restore_default_mic("종료");
  mic->revive();
  EXPECT_EQ(windows->holders(), "AAB");
  EXPECT_TRUE(default_mic_quitting);
}

TEST_F(Manager, TheSwitchIsSavedOnlyWhenWindowsWentAlong) {
  change_settings([](AppConfig& config) { config.set_as_default_mic = false; });
  set_up();
  EXPECT_FALSE(mic->reclaim_default_mic_task());
  facts()->refusing = kEveryRole;
  EXPECT_FALSE(mic->set_default_mic(true));
  EXPECT_FALSE(settings.on_disk()->set_as_default_mic);
  EXPECT_EQ(windows->holders(), "AAB");

  facts()->refusing = {};
  EXPECT_TRUE(mic->set_default_mic(true));
  facts()->refusing = kEveryRole;
  EXPECT_FALSE(mic->set_default_mic(false));
  EXPECT_TRUE(settings.on_disk()->set_as_default_mic);
  EXPECT_EQ(saved_holders(), role_ids("AAB"));

  facts()->refusing = {};
  EXPECT_TRUE(mic->set_default_mic(false));
  EXPECT_EQ(windows->holders(), "AAB");
  EXPECT_EQ(settings.on_disk(), AppConfig{.set_as_default_mic = false});
}

TEST_F(Manager, AFailedSaveFailsOnlyTheTakeThatAPageAskedFor) {
  with_watcher = false;
  settings.fail_saves(true);
  set_up();
  EXPECT_EQ(mic->state().take_error(), std::nullopt);
  facts()->holders = "BVV";
  EXPECT_TRUE(mic->reclaim_default_mic_task().error().starts_with("설정을 쓰지 못했습니다"));
  EXPECT_EQ(windows->holders(), "VVV");
}

TEST_F(Manager, AnswersThePagesAndAPanicCostsOneCall) {
  with_watcher = false;
  facts()->has_policy = false;
  set_up();
  const shell::AppHandle app = std::make_shared<shell::FakeApp>();
  app->manage(mic);
  shell::CommandTable commands;
  add_default_mic_commands(commands);
  const auto call = [&](const char* name, std::string_view arguments = "{}") {
    const auto reply = shell::call_command(commands, app, name, arguments);
    return reply ? json_text(*reply) : reply.error();
  };
  EXPECT_EQ(call("default_mic_error"), R"("no policy")");
  EXPECT_EQ(call("default_mic_status"), R"({"phase":"off","last":null})");

  *facts() = {.on_list = [] { panic("boom"); }};
  EXPECT_EQ(call("set_default_mic", R"({"on":true})"), "오디오 장치 오류: boom");
  EXPECT_TRUE(call("reclaim_default_mic").starts_with("다시 설정하지 못했습니다."));
  *facts() = {};
  EXPECT_EQ(call("reclaim_default_mic"), "null");
  EXPECT_EQ(call("default_mic_error"), "null");
}

class Retry : public Manager {
 protected:
  Retry() {
    with_watcher = false;
    facts()->plugged = "AB";
    set_up();
    facts()->plugged = "ABV";
  }
};

TEST_F(Retry, ComesTwoSecondsAfterTheEngine) {
  EXPECT_TRUE(mic->state().take_error());
  engine_starts = 5s;
  retry();
  EXPECT_EQ(slept, 7s);
  EXPECT_EQ(windows->holders(), "VVV");
  EXPECT_EQ(mic->state().take_error(), std::nullopt);
}

TEST_F(Retry, DoesNotWaitForEverAndKeepsItsOwnError) {
  engine_starts = 1h;
  facts()->has_policy = false;
  retry();
  EXPECT_EQ(slept, 32s);
  EXPECT_EQ(mic->state().take_error(), "no policy");
}

TEST_F(Retry, TakesNothingAfterTheRolesWereGivenBack) {
  mic->stop_watcher_and_restore_default_mic("종료");
  retry();
  EXPECT_EQ(windows->holders(), "AAB");
}

TEST_F(Retry, AlreadyUnderWayIsUndoneByTheExit) {
  std::atomic<bool> listing = false;
  facts()->on_list = [&] {
    if (listing.exchange(true)) return;
    EXPECT_TRUE(eventually([] { return default_mic_quitting.load(); }));
    // Long enough for an exit that does not wait to finish first.
    sleep_for(50ms);
  };
  std::thread retrying(retry);
  EXPECT_TRUE(eventually([&] { return listing.load(); }));
  mic->stop_watcher_and_restore_default_mic("종료");
  retrying.join();
  EXPECT_EQ(windows->holders(), "AAB");
}

TEST_F(Retry, AlreadyUnderWayIsUndoneByTheSwitch) {
  std::atomic<bool> listing = false;
  std::atomic<bool> switching = false;
  facts()->on_list = [&] {
    if (listing.exchange(true)) return;
    EXPECT_TRUE(eventually([&] { return switching.load(); }));
    // Long enough for a switch that does not wait to finish first.
    sleep_for(50ms);
  };
  std::thread retrying(retry);
  EXPECT_TRUE(eventually([&] { return listing.load(); }));
  switching = true;
  EXPECT_TRUE(mic->set_default_mic(false));
  retrying.join();
  EXPECT_EQ(windows->holders(), "AAB");
}

}  // namespace
}  // namespace orvella
