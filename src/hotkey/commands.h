// The settings page's commands for the mute hotkey.
#pragma once

namespace orvella {

namespace shell {
class CommandTable;
}

// They need a HotkeyWatch and a ConfigState among the application's states.
void add_hotkey_commands(shell::CommandTable& commands);

}  // namespace orvella
