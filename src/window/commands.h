// The page commands that open and close the settings and help windows.
#pragma once

namespace orvella {

namespace shell {
class CommandTable;
}

void add_window_commands(shell::CommandTable& commands);

}  // namespace orvella
