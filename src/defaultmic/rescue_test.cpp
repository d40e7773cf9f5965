#include "defaultmic/rescue.h"

#include "defaultmic/testing.h"

namespace orvella {
namespace {

constexpr char kRemembered[] =
    R"({"prev_default_mic_roles":{"console":"A","multimedia":"A","communications":"B"}})";
constexpr char kRestoreOff[] = R"({"restore_default_mic_on_exit":false})";

Result<> never_answer(std::string, Task) { return {}; }

class Rescue : public DefaultMicFixture {
 protected:
  Rescue() { facts()->holders = "VVV"; }

  void put_settings(std::string_view bytes) { ASSERT_TRUE(write_file(file, bytes)); }

  // The exit code and the last line of standard output.
  std::string run(bool for_install = false) {
    testing::internal::CaptureStdout();
    const int code = cli_restore_default_mic(services, for_install);
    const std::string output = testing::internal::GetCapturedStdout();
    return fmt::format("{} {}", code, split(trim(output), '\n').back());
  }

  TempFolder folder;
  const Path file = folder / kConfigFileName;
  RescueServices services{windows, folder.path()};
};

TEST_F(Rescue, TheCommandGivesEachRoleBackAndLeavesTheFileAlone) {
  put_settings(kRemembered);
  facts()->refusing = {Role::Multimedia};
  EXPECT_EQ(run(true), "0 restore-default-mic: restored 2 role(s)");
  EXPECT_EQ(windows->holders(), "AVB");
  EXPECT_EQ(run(), "1 restore-default-mic: failed");
  facts()->holders = "AAB";
  EXPECT_EQ(run(), "0 restore-default-mic: nothing to restore");
  services.spawn = never_answer;
  EXPECT_EQ(run(), "3 restore-default-mic: timeout");
  EXPECT_EQ(read_file(file).value_or(""), kRemembered);
}

TEST_F(Rescue, OnlyAnInstallHeedsTheSetting) {
  put_settings(kRestoreOff);
  EXPECT_EQ(run(true), "0 restore-default-mic: skipped (restore on exit is off)");
  EXPECT_EQ(facts()->readings, 0);
  EXPECT_EQ(run(), "0 restore-default-mic: restored 3 role(s)");
}

TEST_F(Rescue, OnlyAMissingFileMeansNothingToRestore) {
  EXPECT_EQ(run(), "0 restore-default-mic: nothing to restore");

  ASSERT_TRUE(create_folder(file));
  EXPECT_EQ(run(), "1 restore-default-mic: failed");
  EXPECT_TRUE(log.has("[CLI] 설정 파일을 읽지 못했습니다: config.json"));

  std::filesystem::remove(file);
  put_settings("{oops");
  EXPECT_EQ(run(), "1 restore-default-mic: failed");
  EXPECT_TRUE(log.has("(JSON 해석 실패): config.json"));

  services.settings_folder.reset();
  EXPECT_EQ(run(), "1 ");
  EXPECT_EQ(windows->holders(), "VVV");
}

TEST_F(Rescue, ACrashRestoresOnce) {
  put_settings(kRemembered);
  restore_default_mic_on_error_exit(services);
  EXPECT_EQ(windows->holders(), "AAB");
  EXPECT_TRUE(default_mic_quitting);
  EXPECT_TRUE(log.has("[종료] 오류로 종료 — 기본 입력 장치를 원래대로 되돌림(역할 3개)"));
  restore_default_mic_on_error_exit(services);
  EXPECT_EQ(facts()->readings, 1);
}

TEST_F(Rescue, ACrashHeedsTheSettingAndAnOrderlyEnd) {
  put_settings(kRestoreOff);
  restore_default_mic_on_error_exit(services);
  EXPECT_TRUE(log.has("꺼져 있어 되돌리지 않음"));

  put_settings(kRemembered);
  error_exit_restore_ran = false;
  exit_restore_done = true;
  restore_default_mic_on_error_exit(services);
  EXPECT_EQ(windows->holders(), "VVV");
}

}  // namespace
}  // namespace orvella
