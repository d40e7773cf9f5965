/*
 * Registers one command that switches the watch to a new accelerator and saves it, and one that
 * reads the watch's current error.
 */
#include "hotkey/commands.h"

#include "config/config_state.h"
#include "hotkey/hotkey_watch.h"
#include "shell/commands.h"

namespace orvella {

void add_hotkey_commands(shell::CommandTable& commands) {
  using Hotkey = std::shared_ptr<HotkeyWatch>;
  commands.add("set_hotkey", {"hotkey", "cfg", "accelerator"},
               [](Hotkey hotkey, std::shared_ptr<ConfigState> cfg, const std::string& accelerator) {
                 // Saving comes second, so an accelerator that the watch refuses never reaches the
                 // configuration.
                 return hotkey->start_hotkey_watch(accelerator).and_then([&] {
                   return cfg->set(&AppConfig::mute_hotkey, accelerator);
                 });
               });
  commands.add("hotkey_error", {"hotkey"}, [](Hotkey hotkey) { return hotkey->hotkey_error(); });
}

}  // namespace orvella
