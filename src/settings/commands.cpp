#include "settings/commands.h"

#include "base/text.h"
#include "config/config_json.h"
#include "config/config_state.h"
#include "config/log.h"
#include "shell/commands.h"
#include "window/labels.h"

namespace orvella {

static Result<AppConfig> read_argument(const Json& value, shell::As<AppConfig>) {
  return deserialize_config_value(value);
}

namespace {

using Settings = std::shared_ptr<ConfigState>;

Result<> set_autostart(const shell::AppHandle& app, Settings cfg, bool on) {
  if (const auto registered = app->set_autostart(on); !registered)
    return fail("자동 실행을 바꾸지 못했습니다: {}", registered.error());
  return cfg->set(&AppConfig::autostart, on);
}

Result<> set_update_early(Settings cfg, bool on) {
  const auto saved = cfg->set(&AppConfig::update_early, on);
  if (saved) {
    log_line("D25", "새 버전 먼저 받기 → {}", on ? "켬" : "끔");
  } else {
    log_and_print("D25", "새 버전 먼저 받기를 저장하지 못했습니다: {}", saved.error());
  }
  return saved;
}

Result<> set_overlay(const shell::AppHandle& app, Settings cfg, bool enabled, bool sound) {
  const auto saved = cfg->update([&](AppConfig& config) {
    config.overlay_enabled = enabled;
    config.overlay_sound = sound;
  });
  if (!saved) return fail(saved.error());
  // Showing it again is the keeper's business.
  if (const auto window = app->window(kOverlayWindow); window && !enabled) (void)window->hide();
  return {};
}

}  // namespace

void add_settings_commands(shell::CommandTable& commands) {
  commands.add("get_config", {"cfg"},
               [](Settings cfg) { return serialize_config(cfg->config_snapshot()); });
  commands.add("set_config", {"cfg", "next"}, [](Settings cfg, const AppConfig& next) {
    const auto saved = cfg->update([&](AppConfig& config) { config = next; });
    return saved ? shell::to_reply(serialize_config(*saved)) : fail(saved.error());
  });
  commands.add("set_autostart", {"cfg", "on"}, set_autostart);
  commands.add("set_update_early", {"cfg", "on"}, set_update_early);
  commands.add("set_overlay", {"cfg", "enabled", "sound"}, set_overlay);
  for (const auto& [name, field] :
       {std::pair{"set_show_levels", &AppConfig::show_levels},
        {"set_tray_minimize", &AppConfig::tray_minimize},
        {"set_restore_default_mic", &AppConfig::restore_default_mic_on_exit}}) {
    commands.add(name, {"cfg", "on"},
                 [field = field](Settings cfg, bool on) { return cfg->set(field, on); });
  }
  commands.add("ui_log", {"tag", "msg"}, [](const std::string& tag, const std::string& msg) {
    log_line(ellipsize(tag, 16), ellipsize(msg, 300));
  });
}

}  // namespace orvella
