/*
 * Upgrades old settings records and forces any record into its valid ranges. Migration has to come
 * first: sanitize_config stamps the current schema, after which an old record would look up to
 * date and skip its upgrade steps.
 */
#include "config/app_config.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"

namespace orvella {
namespace {

bool names_a_device(const std::optional<std::string>& id) { return id && !is_blank(*id); }

std::optional<std::string> first_device(const RoleIds& roles) {
  for (const auto* id : {&roles.console, &roles.communications, &roles.multimedia}) {
    if (names_a_device(*id)) return *id;
  }
  return std::nullopt;
}

float within(float value, float top, float fallback) {
  // std::clamp would let NaN through. An infinite value also takes the fallback, while a finite 9
  // is cut to `top` and -1 becomes 0.
  return std::isfinite(value) ? std::clamp(value, 0.0f, top) : fallback;
}

}  // namespace

void migrate_config(AppConfig& config) {
  // The steps add up: a record of schema 1 passes through this one and the next.
  if (config.schema <= 1) {
    config.set_as_default_mic = true;
    config.restore_default_mic_on_exit = true;
  }
  // 1.0 was the top of the scale; any other value is a level that the user chose.
  if (config.schema <= 2 && config.volume == 1.0f) config.volume = kMaxVolume;
  if (const auto& id = config.prev_default_mic;
      names_a_device(id) && !first_device(config.prev_default_mic_roles)) {
    // A single remembered device stands for all three roles, but not where a role already names
    // one.
    config.prev_default_mic_roles = {id, id, id};
  }
  config.schema = kConfigSchema;
}

void sanitize_config(AppConfig& config) {
  const AppConfig defaults = config_default();
  config.volume = within(config.volume, kMaxVolume, defaults.volume);
  config.gate_vad = within(config.gate_vad, 1.0f, defaults.gate_vad);
  config.gate_level = within(config.gate_level, 1.0f, defaults.gate_level);
  if (is_blank(config.mute_hotkey)) config.mute_hotkey = defaults.mute_hotkey;
  std::erase_if(config.recent_inputs, [](const InputRef& input) { return is_blank(input.name); });
  // Blank names are gone by now, so they take no places, and cutting the end drops the oldest.
  config.recent_inputs.resize(std::min(config.recent_inputs.size(), kMaxRecentInputs));
  config.schema = kConfigSchema;
}

void remember_prev_default_mic(AppConfig& config, RoleIds roles) {
  // Has to come before the move below, which empties `roles`.
  config.prev_default_mic = first_device(roles);
  config.prev_default_mic_roles = std::move(roles);
}

}  // namespace orvella
