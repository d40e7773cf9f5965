// Driver setup can hang beyond any cancelling, so it runs in a child process that can be killed.
#pragma once

#include "velkdevnode/system.h"

namespace velkdevnode {

struct Ending {
  ExitCode code;
  // Relay threads may still be blocked, so the process must end without any clean-up.
  bool at_once = false;
};

struct WorkerJob {
  std::vector<std::string> args;
  std::chrono::seconds limit;
  std::string_view limit_line;          // Takes the seconds.
  std::string_view start_failure_line;  // Takes the error number.
  std::function<ExitCode()> run_in_process;
};

// Passes the worker's lines and exit code through. Abandoned relays keep `system` alive.
Ending run_in_worker_child(const std::shared_ptr<System>& system, const WorkerJob& job);

}  // namespace velkdevnode
