// The settings page's commands for the problem report.
#pragma once

namespace orvella {

namespace shell {
class CommandTable;
}

// They need a Reporter among the application's states.
void add_report_commands(shell::CommandTable& commands);

}  // namespace orvella
