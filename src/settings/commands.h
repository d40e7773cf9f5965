// The pages' commands that belong to no feature: the plain settings, their log lines, and opening
// things outside the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace orvella {

namespace shell {
class CommandTable;
}

// They need a ConfigState among the application's states.
void add_settings_commands(shell::CommandTable& commands);

// Hands a folder or an address to Windows to open. The error is the system's text.
using Opener = std::function<Result<>(std::string_view target)>;

Result<> shell_open_with_explorer(std::string_view target);

// Every target is fixed here, so that no page can have an address of its own opened.
void add_opening_commands(shell::CommandTable& commands, std::string_view host, Opener open);

}  // namespace orvella
