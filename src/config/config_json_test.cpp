#include "config/config_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json.h"
#include "config/config_file.h"

namespace orvella {
namespace {

using testing::HasSubstr;

TEST(ConfigJson, WritesEveryKeyInOrder) {
  const AppConfig config{.input_device = "마이크 \"1\"", .recent_inputs = {{"a", "b", "c"}}};
  EXPECT_EQ(pretty_json_text(serialize_config(config)), R"({
  "schema": 5,
  "input_device": "마이크 \"1\"",
  "input_device_id": "",
  "input_device_container": "",
  "recent_inputs": [
    {
      "name": "a",
      "id": "b",
      "container": "c"
    }
  ],
  "volume": 1.4,
  "muted": false,
  "denoise_on": true,
  "show_levels": false,
  "gate_on": true,
  "gate_vad": 0.4,
  "gate_level": 0.03,
  "mute_hotkey": "Ctrl+Alt+M",
  "autostart": true,
  "tray_minimize": true,
  "set_as_default_mic": true,
  "restore_default_mic_on_exit": true,
  "prev_default_mic": null,
  "prev_default_mic_roles": {
    "console": null,
    "multimedia": null,
    "communications": null
  },
  "overlay_enabled": true,
  "overlay_sound": true,
  "first_run_done": false,
  "update_skipped": null,
  "update_early": false
})");
  EXPECT_EQ(deserialize_config(json_text(serialize_config(config))), config);
}

TEST(ConfigJson, RefusesTheWholeFileForOneBrokenRule) {
  using namespace std::string_view_literals;
  for (const std::string_view text :
       std::initializer_list<std::string_view>{"",
                                               "null",
                                               "[]",
                                               "7",
                                               "{",
                                               "{},",
                                               "{}{}",
                                               "{}\0"sv,
                                               "\xEF\xBB\xBF",
                                               "\xEF\xBB\xBF\xEF\xBB\xBF{}",
                                               "{\"input_device\":\"\xFF\"}",
                                               R"({"schema":5.0})",
                                               R"({"schema":-1})",
                                               R"({"schema":4294967296})",
                                               R"({"muted":0})",
                                               R"({"muted":null})",
                                               R"({"muted":{"muted":true}})",
                                               R"({"volume":"1"})",
                                               R"({"volume":1e999})",
                                               R"({"input_device":null})",
                                               R"({"update_skipped":1})",
                                               R"({"muted":true,"muted":true})",
                                               R"({"update_skipped":null,"update_skipped":null})",
                                               R"({"recent_inputs":{}})",
                                               R"({"recent_inputs":[[]]})",
                                               R"({"recent_inputs":[{"id":null}]})",
                                               R"({"recent_inputs":[{"id":"a","id":"a"}]})",
                                               R"({"prev_default_mic_roles":null})",
                                               R"({"unknown":[1,]})"}) {
    EXPECT_FALSE(parse_config_bytes(text)) << text;
  }
  EXPECT_THAT(deserialize_config_value(Json()).error(), HasSubstr("struct AppConfig"));
}

TEST(ConfigJson, ReadsMigratesAndSanitises) {
  const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
  const RoleIds spread{" m ", " m ", " m "};
  const std::pair<std::string, AppConfig> cases[] = {
      {"\xEF\xBB\xBF{} \r\n\t", {}},
      {R"({"Volume":0,"x":1,"x":{"muted":1,"muted":2},"muted":true})", {.muted = true}},
      {R"({"x":)" + deep + R"(,"muted":true})", {.muted = true}},
      {R"({"recent_inputs":[{"x":[{"name":1}],"name":"a"}]})", {.recent_inputs = {{"a"}}}},
      {R"({"schema":2,"volume":1})", {.volume = 1.4f}},
      {R"({"schema":3,"volume":1})", {.volume = 1.0f}},
      {R"({"schema":1,"volume":0.5,"set_as_default_mic":false,"restore_default_mic_on_exit":false})",
       {.volume = 0.5f}},
      {R"({"schema":2,"set_as_default_mic":false})", {.set_as_default_mic = false}},
      {R"({"schema":7,"volume":-1e39,"gate_vad":1.5,"gate_level":-0.2})",
       {.gate_vad = 1, .gate_level = 0}},
      {R"({"volume":-3,"gate_vad":1e39,"mute_hotkey":"\u3000"})", {.volume = 0}},
      {R"({"mute_hotkey":" F9 "})", {.mute_hotkey = " F9 "}},
      {R"({"recent_inputs":[{"name":"1"},{"name":"\u00a0","id":"x"},{"name":"2"},{"name":"3"},
                            {"name":"4"},{"name":"5"},{"name":"6"}]})",
       {.recent_inputs = {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}}},
      {R"({"prev_default_mic":" m ","prev_default_mic_roles":{"console":""}})",
       {.prev_default_mic = " m ", .prev_default_mic_roles = spread}},
      {R"({"prev_default_mic":"m","prev_default_mic_roles":{"multimedia":"n"}})",
       {.prev_default_mic = "m", .prev_default_mic_roles = {.multimedia = "n"}}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text.substr(0, 120));
    const auto parsed = parse_config_bytes(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(json_text(serialize_config(parsed->config)), json_text(serialize_config(expected)));
  }
}

TEST(AppConfig, TheSingleRememberedIdPrefersCommunicationsToMultimedia) {
  AppConfig config;
  remember_prev_default_mic(config, {" ", "multimedia", "communications"});
  EXPECT_EQ(config.prev_default_mic, "communications");
  remember_prev_default_mic(config, {"", " ", ""});
  EXPECT_EQ(config.prev_default_mic, std::nullopt);
  EXPECT_EQ(config.prev_default_mic_roles, (RoleIds{"", " ", ""}));
}

}  // namespace
}  // namespace orvella
