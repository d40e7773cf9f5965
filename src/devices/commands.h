// The commands through which the pages list and choose microphones, start the engine and learn who
// is recording.
#pragma once

namespace orvella {

namespace shell {
class CommandTable;
}

// They need an AudioState and an InputFollower among the application's states.
void add_device_commands(shell::CommandTable& commands);

}  // namespace orvella
