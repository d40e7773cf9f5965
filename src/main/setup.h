// Creates the features, connects them and starts their threads; and the way out again.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "shell/run.h"

namespace orvella {

struct Launch {
  std::vector<std::string> arguments;
  std::string overlay_switch;
  bool webview_hosting_on = false;
  std::atomic<bool> app_exiting = false;
};

// Each step is logged, so that the log shows how far a start got. One that fails does not stop the
// rest.
void app_setup(const shell::AppHandle& app, const std::shared_ptr<Launch>& launch);

void on_run_event_exit(const shell::AppHandle& app, shell::RunEvent event, Launch& launch);

}  // namespace orvella
