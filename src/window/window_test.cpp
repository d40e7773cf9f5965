/*
 * Exercises the window commands, frame styling and timed questions against a fake app, without
 * real windows. The fixture registers the real commands and calls them by name, as a page would,
 * while its two frame functions record the style passes and the meter's wish. The fake app says it
 * is off the main thread, so questions take the helper thread and its time limit.
 */
#include <gmock/gmock.h>

#include <thread>

#include "config/testing.h"
#include "shell/testing.h"
#include "window/commands.h"
#include "window/frame.h"
#include "window/open.h"
#include "window/questions.h"

namespace orvella {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Kind = shell::WindowEvent::Kind;

struct AppOffMain : shell::FakeApp {
  bool on_main_thread() const override { return false; }

  Result<shell::WindowHandle> build_window(shell::WindowOptions options) override {
    // The callback is kept rather than dropped, so the sender inside it stays alive and the wait
    // ends by timeout, not by a broken channel.
    if (!pages_load) never_called = std::exchange(options.on_page_loaded, nullptr);
    auto window = FakeApp::build_window(options);
    // A stillborn window is built successfully but is dead before anyone asks for its size.
    if (window) fake_window(options.label)->dead = stillborn;
    return window;
  }

  bool pages_load = true, stillborn = false;
  std::function<void()> never_called;
};

class Windows : public testing::Test {
 protected:
  Windows() {
    add_window_commands(commands);
    frames->style = [this](shell::NativeWindow, std::string_view label, std::string_view phase) {
      styled.lock()->push_back(fmt::format("{} {}", label, phase));
    };
    frames->swap_meter_wanted = [this](bool on) { return meter_wanted.exchange(on); };
    app->manage(frames);
  }

  // Returns the error text, or an empty string on success.
  std::string call(const std::string& name, std::string_view arguments = "{}") {
    const auto reply = shell::call_command(commands, app, name, arguments);
    return reply ? "" : reply.error();
  }

  TestLog log;
  std::shared_ptr<AppOffMain> app = std::make_shared<AppOffMain>();
  std::shared_ptr<WindowFrames> frames = std::make_shared<WindowFrames>();
  shell::CommandTable commands;
  Guarded<std::vector<std::string>> styled;
  // Starts as wanted, so the first pass over a visible main window changes nothing.
  std::atomic<bool> meter_wanted = true;
};

TEST_F(Windows, AQuestionIsGivenUpOrAskedInPlace) {
  const auto gate = make_channel<int>();
  const auto stuck = [answers = gate.second] { return *answers.receive(); };
  EXPECT_EQ(ask_with_limit(*app, "물음", stuck, 1ms), std::nullopt);
  EXPECT_TRUE(log.has("물음 → 시간 초과 1ms(있는지 모름)"));
  // Releases the helper thread, which is still blocked in the job that was given up.
  gate.first.send(1);

  // The thread's id shows where the job ran. It is the caller's own when no helper can be started,
  // and also when the app is on its main thread.
  EXPECT_EQ(ask_with_limit(*app, "물음", std::this_thread::get_id, 1ms, refuse_thread),
            std::this_thread::get_id());
  EXPECT_TRUE(log.has("그 자리에서 묻습니다: no more threads"));
  EXPECT_EQ(ask_with_limit(shell::FakeApp(), "물음", std::this_thread::get_id),
            std::this_thread::get_id());
  // A panic on the helper thread is thrown again in the caller. The long limit keeps a slow
  // machine from turning it into a timeout.
  EXPECT_THROW(ask_with_limit(
                   *app, "물음", []() -> int { panic("broken"); }, 30s),
               Panic);
}

TEST_F(Windows, SettingsFitTheWorkArea) {
  // The height is divided by the scale and loses 48, within 360 to 640. 751 at 1.25 gives 600 and
  // then 552, a scale of 0 counts as 1, and a height of 0 leaves the full 640.
  const struct {
    std::uint32_t physical;
    double scale, height;
  } cases[] = {{1080, 1, 640}, {600, 1, 552},    {300, 1, 360}, {20, 1, 360},
               {0, 1, 640},    {751, 1.25, 552}, {600, 0, 552}};
  for (const auto& [physical, scale, height] : cases) {
    app->monitor = shell::Monitor{{}, {{}, {1920, physical}}, scale};
    ASSERT_EQ(call("open_settings"), "");
    EXPECT_EQ(app->fake_window("settings")->options.inner_size.height, height) << physical;
    // A window left open would be reused with the height of the case before.
    close_settings_window(*app);
  }
  app->monitor = fail("no monitor");
  ASSERT_EQ(call("open_settings"), "");
  EXPECT_TRUE(log.has("모니터 작업 영역을 못 읽었습니다"));
  EXPECT_EQ(app->fake_window("settings")->options.inner_size.height, 640);
}

TEST_F(Windows, TwoRequestsAtOnceBuildOneWindow) {
  std::thread other([&] { EXPECT_EQ(call("open_settings"), ""); });
  EXPECT_EQ(call("open_settings"), "");
  other.join();
  const auto built = app->built.load();
  ASSERT_EQ(built.size(), 1u);
  EXPECT_FALSE(built[0]->options.visible);
  // The build asks for the first show and focus; the request that came second reuses the window
  // and adds the other three.
  EXPECT_THAT(built[0]->requests.load(),
              ElementsAre("show", "focus", "show", "unminimize", "focus"));
  // A build styles the frame before and after showing it, and a reuse styles it once more.
  EXPECT_THAT(styled.load(), ElementsAre("settings 만듦", "settings 재적용", "settings 재적용"));
}

TEST_F(Windows, TheGuideChangesModeInPlace) {
  call("guide_close");
  EXPECT_TRUE(log.has("안내 창 닫기 — 창이 없음"));
  // An unknown mode falls back to help, and none of its text reaches the page address.
  call("open_guide", R"({"mode":"first&x=1"})");
  EXPECT_EQ(app->fake_window("guide")->options.page, "guide.html?mode=help");
  call("open_guide", R"({"mode":"license"})");
  const auto events = app->events.load();
  // The first call built the window and sent no event; only the call that reused it did.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].label + " " + events[0].name + " " + json_text(events[0].payload),
            R"(guide guide-mode "license")");
  call("guide_close");
  EXPECT_TRUE(log.has("안내 창 닫기 → Ok"));
  EXPECT_FALSE(app->window("guide"));
}

TEST_F(Windows, FailuresReachThePage) {
  app->build_error = "no runtime";
  EXPECT_EQ(call("open_settings"), "설정 창을 열지 못했습니다: no runtime");
  app->build_error.reset();
  app->stillborn = true;
  EXPECT_EQ(call("open_settings"), "설정 창을 만들지 못했습니다: the window is gone");
  // The dead window keeps its label, so this call finds it, asks it to close and fails instead of
  // building another.
  EXPECT_EQ(call("open_settings"), "설정 창이 남아 있지 않습니다 — 앱을 다시 켜 주세요");
  EXPECT_THAT(app->built.load().at(0)->requests.load(), ElementsAre("close"));
  // The presence check comes before the styling, so no frame was touched.
  EXPECT_THAT(styled.load(), IsEmpty());
}

TEST_F(Windows, APageThatNeverLoadsIsShownAllTheSame) {
  app->pages_load = false;
  // The load signal never comes, so the wait runs to its 5ms limit, which the log prints as 0.005
  // seconds.
  EXPECT_TRUE(build_and_show_window(app, {.label = "update", .name = "창", .ready_limit = 5ms}));
  EXPECT_TRUE(app->window("update")->is_visible());
  EXPECT_THAT(log.text(), HasSubstr("창 보임 — 준비 신호 없음 → 0.005초 안전장치"));
}

TEST_F(Windows, TheMeterIsWantedWhileTheMainWindowCanBeSeen) {
  ASSERT_TRUE(app->build_window({.label = "main"}));
  const auto main = app->fake_window("main");
  apply_window_frame(app, main, false);
  EXPECT_FALSE(log.has("N5"));

  // Set before the event is raised, because the handler reads the window's state and not the
  // event's details.
  main->minimized = true;
  main->raise(Kind::Resized);
  EXPECT_FALSE(meter_wanted);
  // Bringing the window forward ends in a frame pass, which turns the wish on again.
  show_main_window(app);
  EXPECT_TRUE(meter_wanted);
  main->raise(Kind::CloseRequested);
  // The window has not been hidden; the close request alone turns the wish off.
  EXPECT_FALSE(meter_wanted);
  // Two frame passes have run by now, but only the first attached a handler.
  EXPECT_EQ(main->handlers.load().size(), 1u);
}

}  // namespace
}  // namespace orvella
