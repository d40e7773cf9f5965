// The settings record and its rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvella {

inline constexpr std::uint32_t kConfigSchema = 5;
inline constexpr float kMaxVolume = 1.4f;
inline constexpr std::size_t kMaxRecentInputs = 5;

// A remembered microphone. `id` and `container` are empty when they are not known.
struct InputRef {
  std::string name;
  std::string id;
  std::string container;

  bool operator==(const InputRef&) const = default;
};

// One endpoint id for each Windows default role.
struct RoleIds {
  std::optional<std::string> console;
  std::optional<std::string> multimedia;
  std::optional<std::string> communications;

  bool operator==(const RoleIds&) const = default;
};

struct AppConfig {
  std::uint32_t schema = kConfigSchema;
  std::string input_device;
  std::string input_device_id;
  std::string input_device_container;
  std::vector<InputRef> recent_inputs;  // Newest first.
  float volume = kMaxVolume;
  bool muted = false;
  bool denoise_on = true;
  bool show_levels = false;
  bool gate_on = true;
  float gate_vad = 0.4f;
  float gate_level = 0.03f;
  std::string mute_hotkey = "Ctrl+Alt+M";
  bool autostart = true;
  bool tray_minimize = true;
  bool set_as_default_mic = true;
  bool restore_default_mic_on_exit = true;
  std::optional<std::string> prev_default_mic;  // From before the roles were kept one by one.
  RoleIds prev_default_mic_roles;
  bool overlay_enabled = true;
  bool overlay_sound = true;
  bool first_run_done = false;
  std::optional<std::string> update_skipped;
  bool update_early = false;

  bool operator==(const AppConfig&) const = default;
};

inline AppConfig config_default() { return {}; }

// Brings a record as read from an older file up to the current schema.
void migrate_config(AppConfig& config);

// Every record that is stored, saved or shown has been through this.
void sanitize_config(AppConfig& config);

void remember_prev_default_mic(AppConfig& config, RoleIds roles);

}  // namespace orvella
