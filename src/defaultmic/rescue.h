// Giving the roles back without a running program: from the command line, and after a crash. Both
// read the settings straight from the file and never write it.
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "base/files.h"
#include "base/thread.h"
#include "config/log.h"
#include "defaultmic/role_system.h"

namespace orvella {

inline std::atomic<bool> error_exit_restore_ran = false;

struct RescueServices {
  std::shared_ptr<RoleSystem> system;  // windows_role_system()
  std::optional<Path> settings_folder = log_dir();
  ThreadSpawner spawn = spawn_thread;
};

// --restore-default-mic. Returns the exit code: 0, 1 for a failure, or 3 when Windows has not
// answered in 10 s. Only a run `for_install` heeds the setting that turns restoring off.
int cli_restore_default_mic(const RescueServices& services, bool for_install);

// For a panic that has ended the event loop. Acts at most once, and not after an orderly end.
void restore_default_mic_on_error_exit(const RescueServices& services);

}  // namespace orvella
