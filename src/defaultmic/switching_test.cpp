#include "defaultmic/switching.h"

#include "base/panic.h"
#include "defaultmic/testing.h"

namespace orvella {
namespace {

using Switching = DefaultMicFixture;

struct Case {
  const char* about;
  const char* plugged;
  const char* holders;
  const char* remembered;
  const char* chosen;
  const char* expected;

  [[nodiscard]] AppConfig config() const {
    return {.input_device = chosen, .prev_default_mic_roles = role_ids(remembered)};
  }
};

TEST_F(Switching, ATakeFindsAReturnTargetForEachRole) {
  const Case cases[] = {
      {"the present holder beats the remembered one", "ABCV", "AAB", "CCC", "", "AAB"},
      {"remembered, even when unplugged", "ABV", "VVA", "BC-", "", "BCA"},
      {"never ourselves, however the id is written", "ABV", "vV-", "Vv-", "", "AAA"},
      {"the chosen input", "ABV", "VVV", "---", " Headset ", "BBB"},
      {"which must match in case", "ABV", "VVV", "---", "headset", "AAA"},
      {"an ordinary microphone before hands-free", "SHVC", "VVV", "---", "", "CCC"},
      {"hands-free before a loopback", "SHV", "VVV", "---", "", "HHH"},
      {"never a loopback", "SV", "VVV", "---", "마이크(Orvella)", "---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.about);
    *facts() = {.plugged = c.plugged, .holders = c.holders};
    const auto grab = enumerate_and_grab_default_mic(*windows, c.config());
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->return_targets, role_ids(c.expected));
    EXPECT_EQ(to_upper(windows->holders()), "VVV");
  }
}

TEST_F(Switching, ATakeFailsOnlyWhenNoRoleCouldBeSwitched) {
  const auto grab = [&](FakeRoleSystem::Facts given) {
    *facts() = std::move(given);
    return enumerate_and_grab_default_mic(*windows, {.prev_default_mic_roles = role_ids("--C")});
  };
  EXPECT_TRUE(grab({.plugged = "AB"}).error().starts_with("ORVELLA 입력 장치가 설치되지"));
  EXPECT_EQ(grab({.has_policy = false}).error(), "no policy");
  EXPECT_EQ(grab({.refusing = kEveryRole}).error(), "윈도우 기본 입력 장치를 변경하지 못했습니다.");
  EXPECT_TRUE(grab({.holders = "VVV", .has_policy = false}));

  const auto partial = grab({.holders = "AAV", .refusing = {Role::Multimedia}});
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->changed, Roles{Role::Console});
  EXPECT_EQ(partial->refused, Roles{Role::Multimedia});
  EXPECT_EQ(partial->return_targets_text, "일반·멀티미디어 → Desk Mic · 통신 → (지금 연결 안 됨)");
}

TEST_F(Switching, ARestoreFindsAHolderForEachRoleThatIsOurs) {
  const Case cases[] = {
      {"each its own", "ABCV", "VVV", "CAB", "", "CAB"},
      {"someone else's choice stays", "ABCV", "VVC", "ABB", "", "ABC"},
      {"another role's holder for an unplugged one", "ABV", "VVV", "C-B", "Desk Mic", "BBB"},
      {"then the chosen input", "ABV", "VVV", "CCC", "Headset", "BBB"},
      {"never ourselves", "SV", "VVV", "VVV", "", "VVV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.about);
    *facts() = {.plugged = c.plugged, .holders = c.holders};
    EXPECT_TRUE(restore_previous_default_mic(*windows, c.config()));
    EXPECT_EQ(windows->holders(), c.expected);
  }
}

TEST_F(Switching, ARestoreFailsOnlyWhenEveryRoleIsRefused) {
  const AppConfig config{.prev_default_mic_roles = role_ids("AAB")};
  *facts() = {.holders = "VVV", .refusing = {Role::Multimedia}};
  EXPECT_EQ(restore_previous_default_mic(*windows, config).value().describe(),
            "일반 → Desk Mic · 통신 → Headset · 거부됨: 멀티미디어 → Desk Mic");

  *facts() = {.plugged = "V", .holders = "VV-"};
  EXPECT_FALSE(restore_previous_default_mic(*windows, config));
  EXPECT_TRUE(log.has("되돌리기를 거부함(거부됨: 일반·멀티미디어 → (지금 연결 안 됨))"));
}

TEST_F(Switching, ARestoreThatPanicsOrGetsNoThreadIsAnError) {
  const auto panics = []() -> Result<RestoreResult> { panic("boom"); };
  EXPECT_EQ(restore_with_deadline(spawn_thread, 30s, "label", panics)->error(),
            "오디오 장치 오류: boom");
  EXPECT_TRUE(log.has("[F15] label: 오디오 장치 오류: boom"));
  EXPECT_EQ(restore_with_deadline(refuse_thread, 30s, "", panics)->error(), "no more threads");
}

}  // namespace
}  // namespace orvella
