#include "settings/commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/testing.h"
#include "shell/testing.h"

namespace orvella {
namespace {

class SettingsCommands : public testing::Test {
 protected:
  SettingsCommands() {
    app->manage(settings.state);
    add_settings_commands(commands);
    add_opening_commands(commands, "maker.example",
                         [](std::string_view) { return fail("no browser"); });
  }

  shell::Reply call(const char* name, std::string_view arguments = "{}") {
    return call_command(commands, app, name, arguments);
  }

  TestLog log;
  TestSettings settings;
  std::shared_ptr<shell::FakeApp> app = std::make_shared<shell::FakeApp>();
  shell::CommandTable commands;
};

TEST_F(SettingsCommands, SetConfigReplacesAndSanitisesTheWholeRecord) {
  ASSERT_TRUE(call("set_show_levels", R"({"on":true})"));
  EXPECT_EQ((*call("set_config", R"({"next":{"volume":-1}})"))["volume"], 0);
  EXPECT_EQ(settings.on_disk(), AppConfig{.volume = 0});
  EXPECT_THAT(call("set_config", R"({"next":{"muted":0}})").error(),
              testing::StartsWith("invalid args `next`"));
}

TEST_F(SettingsCommands, ASettingNeverClaimsWhatDidNotHappen) {
  app->autostart_error = "denied";
  EXPECT_EQ(call("set_autostart", R"({"on":false})").error(),
            "자동 실행을 바꾸지 못했습니다: denied");
  EXPECT_TRUE(settings.state->config_snapshot().autostart);

  const auto indicator = *app->build_window({.label = "overlay"});
  settings.fail_saves(true);
  EXPECT_FALSE(call("set_overlay", R"({"enabled":false,"sound":true})"));
  EXPECT_TRUE(indicator->is_visible());
}

TEST_F(SettingsCommands, APagesLogLineIsCutByCharacters) {
  ASSERT_TRUE(call("ui_log", R"({"tag":"가나다라마바사아자차카타파하거너더","msg":"m"})"));
  EXPECT_TRUE(log.has("[가나다라마바사아자차카타파하거너…] m\n"));
}

TEST_F(SettingsCommands, AFailureToOpenNamesTheAddress) {
  EXPECT_EQ(call("open_privacy").error(),
            "개인정보처리방침을 열지 못했습니다: https://maker.example/privacy.html — no browser");
}

}  // namespace
}  // namespace orvella
