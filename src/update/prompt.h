// The small window that offers a new version, at most once in a run.
#pragma once

#include "shell/app.h"
#include "update/updater.h"

namespace orvella {

// Checks quietly ten seconds after the start, and prompts for what it finds.
void startup_update_check_thread(const shell::AppHandle& app, Updater& updater);

void close_update_window(shell::App& app);

}  // namespace orvella
