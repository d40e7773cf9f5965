// Whether Windows' privacy settings forbid recording.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvella {

struct ConsentValue {
  enum class Kind { Missing, Unreadable, Text };

  Kind kind = Kind::Missing;
  std::string text;
};

struct MicPrivacyState {
  ConsentValue device_consent;
  ConsentValue user_consent;
  ConsentValue user_desktop_consent;
  std::optional<std::uint32_t> policy;
};

// The numbers appear in the diagnostics.
enum class PrivacyLevel : std::uint8_t { Allowed, DeviceOff, DesktopAppsOff, Undetermined };

PrivacyLevel mic_privacy_denied_level(const MicPrivacyState& state);
std::string_view privacy_level_word(PrivacyLevel level);
// One line for the log.
std::string describe_mic_privacy(const MicPrivacyState& state);

// Both read the registry afresh.
MicPrivacyState mic_privacy_state();
PrivacyLevel mic_privacy_check();

}  // namespace orvella
