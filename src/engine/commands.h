// The commands through which the pages read the engine and set the sound.
#pragma once

namespace orvella {

namespace shell {
class CommandTable;
}

// They need an AudioState, its Engine and a ConfigState among the application's states.
void add_engine_commands(shell::CommandTable& commands);

}  // namespace orvella
