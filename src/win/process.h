// Facts about this process and its place on the machine.
#pragma once

#include <shlobj.h>
#include <windows.h>

#include <string>
#include <vector>

#include "base/files.h"
#include "base/result.h"

namespace orvella::win {

// The program's own path comes first.
std::vector<std::string> command_line_arguments();

Result<Path> program_path();
Result<Path> known_folder(const KNOWNFOLDERID& id);

Result<bool> token_has_uiaccess();

// Ends the process without running static destructors, which detached threads may still need.
[[noreturn]] void exit_process(int code);

}  // namespace orvella::win
