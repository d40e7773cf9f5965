#include "engine/privacy.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

ConsentValue text(std::string value) { return {ConsentValue::Kind::Text, std::move(value)}; }
const ConsentValue kUnreadable{ConsentValue::Kind::Unreadable};

TEST(Privacy, OnlyACertainDenialCounts) {
  using enum PrivacyLevel;
  const std::pair<MicPrivacyState, PrivacyLevel> cases[] = {
      {{text("Deny"), {}, text("Deny")}, DeviceOff},
      {{text("Allow"), text("Deny"), text(" DENY"), 2}, DesktopAppsOff},
      {{text("Allow"), text("Allow"), text("Allow"), 2}, Undetermined},
      {{text("Allow"), text("Deny"), text("Allow")}, Undetermined},
      {{kUnreadable, {}, {}, 1}, Undetermined},
      {{{}, {}, text("Denied"), 1}, Allowed},
  };
  for (const auto& [state, level] : cases) {
    EXPECT_EQ(mic_privacy_denied_level(state), level) << describe_mic_privacy(state);
  }
}

TEST(Privacy, TheDescriptionQuotesOnlyPlainWords) {
  EXPECT_EQ(
      describe_mic_privacy({text(" Allow "), kUnreadable, text("a\nb"), 7}),
      "마이크 사용 허용 = 허용 · 참고: 회사 정책 = 다른 값(7) · 이 장치 = Allow · 앱 액세스(이 "
      "사용자) = 못 읽음 · 데스크톱 앱(이 사용자) = 다른 값");
}

}  // namespace
}  // namespace orvella
