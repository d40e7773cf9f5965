#include "engine/privacy.h"

#include "base/system_win.h"
#include "base/text.h"
#include "win/registry.h"

namespace orvella {
namespace {

constexpr char kConsentKey[] =
    R"(SOFTWARE\Microsoft\Windows\CurrentVersion\CapabilityAccessManager\ConsentStore\microphone)";
constexpr char kPolicyKey[] = R"(SOFTWARE\Policies\Microsoft\Windows\AppPrivacy)";
constexpr std::size_t kLongestConsent = 63;

ConsentValue read_consent_value(HKEY root, std::string_view key) {
  using Kind = ConsentValue::Kind;
  const auto text = win::read_string({root, key, "Value"});
  if (!text) return {win::means_not_found(text.error()) ? Kind::Missing : Kind::Unreadable};
  if (count_utf16_units(*text) > kLongestConsent) return {Kind::Unreadable};
  return {Kind::Text, *text};
}

}  // namespace

MicPrivacyState mic_privacy_state() {
  const auto policy = win::read_dword({HKEY_LOCAL_MACHINE, kPolicyKey, "LetAppsAccessMicrophone"});
  return {
      .device_consent = read_consent_value(HKEY_LOCAL_MACHINE, kConsentKey),
      .user_consent = read_consent_value(HKEY_CURRENT_USER, kConsentKey),
      .user_desktop_consent =
          read_consent_value(HKEY_CURRENT_USER, std::string(kConsentKey) + R"(\NonPackaged)"),
      .policy = policy ? std::optional(*policy) : std::nullopt,
  };
}

PrivacyLevel mic_privacy_check() { return mic_privacy_denied_level(mic_privacy_state()); }

}  // namespace orvella
