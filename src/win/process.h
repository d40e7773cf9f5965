// Facts about this process and its place on the machine.
#pragma once

#include <shlobj.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/result.h"

namespace orvella::win {

// The program's own path comes first.
std::vector<std::string> command_line_arguments();

Result<Path> program_path();
Result<Path> known_folder(const KNOWNFOLDERID& id);

// No value removes the variable, whether or not it was set.
Result<> set_environment_variable(std::string_view name, std::optional<std::string_view> value);

Result<bool> token_has_uiaccess();

// Ends the process without running static destructors, which detached threads may still need.
[[noreturn]] void exit_process(int code);

}  // namespace orvella::win
