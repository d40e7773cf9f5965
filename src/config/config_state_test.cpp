#include "config/config_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "base/channel.h"
#include "config/testing.h"

namespace orvella {
namespace {

void mute(AppConfig& config) { config.muted = true; }

TEST(ConfigState, AChangeIsSanitisedSavedAndAnnouncedOrTakenBack) {
  const TempFolder folder;
  int announced = 0;
  ConfigState state(
      {}, ConfigFile([&] { return Result<Path>(folder.path()); }),
      [&] { return ++announced, Result<>(); },
      [](std::string, Task body) { return body(), Result<>(); });

  EXPECT_EQ(state.update([](AppConfig& config) { config.volume = -1; })->volume, 0);
  EXPECT_EQ(announced, 1);

  ASSERT_TRUE(create_folder(folder / "config.json.tmp"));
  EXPECT_THAT(state.update(mute).error(), testing::StartsWith("설정을 쓰지 못했습니다: "));
  EXPECT_EQ(state.config_snapshot(), AppConfig{.volume = 0});
  EXPECT_EQ(announced, 1);
}

TEST(ConfigState, ANoticeThatCannotStartDoesNotFailTheSave) {
  const TestLog log;
  const TempFolder folder;
  ConfigState state({}, ConfigFile([&] { return Result<Path>(folder.path()); }), nullptr,
                    refuse_thread);
  EXPECT_TRUE(state.update(mute));
  EXPECT_TRUE(log.has("[D22] 설정 바뀜 알림을 보내지 못했습니다: no more threads"));
}

TEST(ConfigState, AStuckSaveHoldsUpNeitherReadersNorTheExitAndRollsBackOnlyItself) {
  const TempFolder folder;
  const auto entered = make_channel<bool>();
  const auto release = make_channel<bool>();
  std::atomic<bool> first = true;
  ConfigState state({}, ConfigFile([&]() -> Result<Path> {
                      if (!first.exchange(false)) return folder.path();
                      entered.first.send(true);
                      (void)release.second.receive();
                      return fail("disk gone");
                    }),
                    nullptr, [](std::string, Task) { return Result<>(); });

  std::thread failing([&] { EXPECT_FALSE(state.update(mute)); });
  (void)entered.second.receive();
  std::thread other([&] { EXPECT_TRUE(state.update([](AppConfig& c) { c.volume = 0.5f; })); });
  EXPECT_TRUE(state.config_snapshot().muted);
  EXPECT_FALSE(state.update_within(50ms, mute));
  release.first.send(true);
  failing.join();
  other.join();

  const AppConfig expected{.volume = 0.5f};
  EXPECT_EQ(state.config_snapshot(), expected);
  EXPECT_EQ(parse_config_bytes(*read_file(folder / "config.json"))->config, expected);
}

}  // namespace
}  // namespace orvella
