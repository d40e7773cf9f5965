// The pages' commands for updates.
#pragma once

namespace orvella {

namespace shell {
class CommandTable;
}

// They need an Updater and a ConfigState among the application's states.
void add_update_commands(shell::CommandTable& commands);

}  // namespace orvella
