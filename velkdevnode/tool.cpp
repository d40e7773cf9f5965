#include "velkdevnode/tool.h"

#include "velkdevnode/commands.h"

namespace velkdevnode {
namespace {

WorkerJob add_job(System& system, const std::string& inf_path) {
  return {
      .args = {"__worker", "add", inf_path},
      .limit = std::chrono::seconds(300),
      .limit_line =
          "A93: driver setup still running after {} s - stopped waiting (restart required)",
      .start_failure_line =
          "A94: worker process not started (os error {}) - setting up without time limit",
      .run_in_process = [&system, inf_path] { return run_add(system, inf_path); },
  };
}

WorkerJob purge_job(System& system) {
  return {
      .args = {"__worker", "purge"},
      .limit = std::chrono::seconds(90),
      .limit_line = "P94: removal still running after {} s - stopped waiting (restart required)",
      .start_failure_line =
          "P95: worker process not started (os error {}) - removing without time limit",
      .run_in_process = [&system] { return run_purge(system); },
  };
}

}  // namespace

Ending run_tool(const std::shared_ptr<System>& system, const std::vector<std::string>& args) {
  const std::string command = args.empty() ? "" : args[0];
  if (command == "add") {
    if (args.size() >= 2) return run_in_worker_child(system, add_job(*system, args[1]));
    system->print_error_line("U01: missing INF path (usage: velkdevnode add <inf-path>)");
    return {kUsageError};
  }
  if (command == "remove") return {run_remove(*system)};
  if (command == "purge") return run_in_worker_child(system, purge_job(*system));
  if (command == "list") return {run_list(*system)};
  if (command == "status") return {run_status(*system)};
  if (command == "__worker") {
    system->make_std_handles_uninheritable();
    if (args.size() == 2 && args[1] == "purge") return {run_purge(*system)};
    if (args.size() >= 3 && args[1] == "add") return {run_add(*system, args[2])};
  }
  system->print_error_line(
      "U02: usage: velkdevnode add <inf-path> | remove | purge | list | status");
  return {kUsageError};
}

}  // namespace velkdevnode
