// Which of the shell's own operations a page may ask for.
#pragma once

#include <string_view>

#include "shell/context.h"

namespace orvella::shell {

// Every other command is the application's, and is served in any window.
bool is_shell_operation(std::string_view command);

bool is_granted_window(const Context& context, std::string_view label);

// In a granted window.
bool is_granted_operation(std::string_view command);

}  // namespace orvella::shell
