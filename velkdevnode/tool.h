// Chooses the command and where it runs.
#pragma once

#include "velkdevnode/worker.h"

namespace velkdevnode {

// `args` are those after the program name.
Ending run_tool(const std::shared_ptr<System>& system, const std::vector<std::string>& args);

}  // namespace velkdevnode
