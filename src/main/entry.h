// The program from its first line to its exit code.
#pragma once

#include "shell/commands.h"

namespace orvella {

// Every command that a page can call.
shell::CommandTable make_command_table();

[[noreturn]] void app_main(shell::CommandTable commands);

}  // namespace orvella
