// The commands. Each prints its status lines and returns the exit code.
#pragma once

#include "velkdevnode/system.h"

namespace velkdevnode {

ExitCode run_add(System& system, const std::string& inf_path);
ExitCode run_remove(System& system);
ExitCode run_purge(System& system);
ExitCode run_list(System& system);
ExitCode run_status(System& system);

}  // namespace velkdevnode
