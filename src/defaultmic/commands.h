// The pages' commands for the Windows default input.
#pragma once

namespace orvella {

namespace shell {
class CommandTable;
}

// They need a DefaultMic among the application's states.
void add_default_mic_commands(shell::CommandTable& commands);

}  // namespace orvella
