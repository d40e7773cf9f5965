#include "engine/privacy.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>

#include "base/text.h"

namespace orvella {
namespace {

using Kind = ConsentValue::Kind;

constexpr std::uint32_t kPolicyForceDeny = 2;

bool denies(const ConsentValue& value) {
  return value.kind == Kind::Text && eq_ignore_ascii_case(trim(value.text), "deny");
}

// Only a plain word gets into the log.
std::string_view privacy_value_word(const ConsentValue& value) {
  if (value.kind == Kind::Missing) return "없음";
  if (value.kind == Kind::Unreadable) return "못 읽음";
  const std::string_view word = trim(value.text);
  const bool plain =
      !word.empty() && word.size() <= 16 && std::ranges::all_of(word, is_ascii_alphanumeric);
  return plain ? word : "다른 값";
}

std::string policy_text(std::optional<std::uint32_t> policy) {
  constexpr std::array kKnown{"사용자가 정함(0)", "늘 허용(1)", "늘 막음(2)"};
  if (!policy) return "없음";
  return *policy < kKnown.size() ? kKnown[*policy] : fmt::format("다른 값({})", *policy);
}

}  // namespace

PrivacyLevel mic_privacy_denied_level(const MicPrivacyState& state) {
  if (denies(state.device_consent)) return PrivacyLevel::DeviceOff;
  if (denies(state.user_desktop_consent)) return PrivacyLevel::DesktopAppsOff;
  // These two do not stop desktop programs on every version of Windows.
  if (state.policy == kPolicyForceDeny || denies(state.user_consent)) {
    return PrivacyLevel::Undetermined;
  }
  const bool any_read = state.device_consent.kind == Kind::Text ||
                        state.user_consent.kind == Kind::Text ||
                        state.user_desktop_consent.kind == Kind::Text;
  return any_read ? PrivacyLevel::Allowed : PrivacyLevel::Undetermined;
}

std::string_view privacy_level_word(PrivacyLevel level) {
  constexpr std::array kWords{"허용", "꺼짐(마이크 액세스 전체)", "꺼짐(데스크톱 앱)", "모름"};
  return kWords[static_cast<std::size_t>(level)];
}

std::string describe_mic_privacy(const MicPrivacyState& state) {
  return fmt::format(
      "마이크 사용 허용 = {} · 참고: 회사 정책 = {} · 이 장치 = {} · 앱 액세스(이 사용자) = {} · "
      "데스크톱 앱(이 사용자) = {}",
      privacy_level_word(mic_privacy_denied_level(state)), policy_text(state.policy),
      privacy_value_word(state.device_consent), privacy_value_word(state.user_consent),
      privacy_value_word(state.user_desktop_consent));
}

}  // namespace orvella
