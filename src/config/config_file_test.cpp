/*
 * Runs ConfigFile against a real temporary folder and checks outcome texts, log lines and the
 * files left on disk. Failures are staged with the file system itself: a folder where a file
 * belongs, or a file where a folder belongs, makes a read, rename or creation fail. The folder
 * name is not ASCII, so each case also exercises such paths.
 */
#include "config/config_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/testing.h"

namespace orvella {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

class ConfigFileTest : public testing::Test {
 protected:
  void put(std::string_view name, std::string_view bytes) {
    // Creates parents too, so a name such as "config.json/x" turns config.json itself into a
    // folder.
    ASSERT_TRUE(create_folder((folder / text_path(name)).parent_path()));
    ASSERT_TRUE(write_file(folder / text_path(name), bytes));
  }
  std::string get(std::string_view name) {
    return read_file(folder / text_path(name)).value_or("(none)");
  }
  std::string load() { return describe_config_load_outcome(file.load_config().outcome); }

  TestLog log;
  TempFolder root;
  Path folder = root / "사용자 폴더/settings";
  ConfigFile file{[this] { return Result<Path>(folder); }};
};

TEST_F(ConfigFileTest, AFirstStartWritesNothingAndASaveIsReadBack) {
  EXPECT_EQ(load(), "없음→5(기본값)");
  EXPECT_EQ(get("config.json"), "(none)");

  // The load above created the folder; removing it shows that a save creates it again.
  std::filesystem::remove_all(folder);
  const AppConfig config{.input_device = "마이크", .volume = 0.7f};
  ASSERT_TRUE(file.save_config(config));
  EXPECT_EQ(get("config.json.tmp"), "(none)");
  EXPECT_EQ(file.load_config().config, config);
  EXPECT_TRUE(log.has(
      "schema=5 first_run_done=false autostart=true tray_minimize=true 입력 장치=\"마이크\""));
}

TEST_F(ConfigFileTest, OnlyAnOlderSchemaIsSavedAtStart) {
  // Without a schema the record counts as current, so the file keeps its 9 although the loaded
  // volume is cut to 1.4.
  put("config.json", R"({"volume":9})");
  EXPECT_EQ(load(), "5");
  EXPECT_EQ(get("config.json"), R"({"volume":9})");

  put("config.json", R"({"schema":3,"muted":true})");
  EXPECT_EQ(load(), "3→5");
  EXPECT_THAT(get("config.json"), HasSubstr("\"schema\": 5"));
  EXPECT_THAT(get("config.json"), HasSubstr("\"muted\": true"));
}

TEST_F(ConfigFileTest, AnInterruptedSaveIsRecoveredOnlyWhenItIsWhole) {
  // Cut off in the middle of `true`, as an interrupted write would leave it.
  put("config.json.tmp", R"({"muted":tr)");
  EXPECT_EQ(load(), "없음→5(기본값)");

  put("config.json.tmp", R"({"muted":true})");
  EXPECT_EQ(load(), "5(임시 파일에서 되살림)");
  EXPECT_EQ(get("config.json"), R"({"muted":true})");
  EXPECT_TRUE(log.has("이름 돌려놓기 됨"));
}

TEST_F(ConfigFileTest, ABrokenFileIsSetAside) {
  // An earlier .broken file is replaced by the newer one.
  put("config.json.broken", "older");
  put("config.json", "{oops");
  EXPECT_EQ(load(), "깨짐→5(기본값 · .broken 으로 치움)");
  EXPECT_EQ(get("config.json"), "(none)");
  EXPECT_EQ(get("config.json.broken"), "{oops");
}

TEST_F(ConfigFileTest, AFileThatCouldNotBeSetAsideIsNeverOverwritten) {
  put("config.json", "{oops");
  // A folder with something in it cannot be replaced by a renamed file, so setting config.json
  // aside fails at load and again at the save.
  put("config.json.broken/in the way", "");
  load();
  EXPECT_THAT(file.save_config({}).error(), StartsWith("설정을 바꾸지 못했습니다: "));
  EXPECT_EQ(get("config.json"), "{oops");

  std::filesystem::remove_all(folder / "config.json.broken");
  ASSERT_TRUE(file.save_config({}));
  // The second save must not move the first one's file over the kept settings, which it would do
  // if the flag stayed set.
  ASSERT_TRUE(file.save_config({}));
  EXPECT_EQ(get("config.json.broken"), "{oops");
}

TEST_F(ConfigFileTest, AFileThatCouldNotBeReadIsKeptByTheFirstSave) {
  // Reading a folder fails with an error other than not found, so the load marks config.json as
  // unread.
  put("config.json/a folder cannot be read", "");
  EXPECT_EQ(load(), "없음→5(기본값)");

  std::filesystem::remove_all(folder / "config.json");
  // Stands for a file that was unreadable at start and can be read again by the time of the save.
  put("config.json", R"({"volume":0.5})");
  ASSERT_TRUE(file.save_config({}));
  EXPECT_EQ(get("config.json.broken"), R"({"volume":0.5})");
}

TEST_F(ConfigFileTest, WithoutAFolderTheDefaultsServeAndSavesSayWhy) {
  // Occupies the parent's name with a file, so the settings folder cannot be created beneath it.
  ASSERT_TRUE(write_file(folder.parent_path(), "a file in the way"));
  EXPECT_EQ(load(), "폴더 없음→5(기본값)");
  EXPECT_THAT(file.save_config({}).error(), StartsWith("설정 폴더를 만들지 못했습니다: "));

  ConfigFile nowhere([]() -> Result<Path> { return fail("no profile"); });
  EXPECT_EQ(nowhere.save_config({}).error(), "설정 폴더를 찾지 못했습니다: no profile");
}

}  // namespace
}  // namespace orvella
