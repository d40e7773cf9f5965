#include <fmt/core.h>

#include "velkdevnode/commands.h"
#include "velkdevnode/devices.h"
#include "velkdevnode/driver_store.h"

namespace velkdevnode {
namespace {

struct PurgeTally {
  size_t devices_removed = 0;
  size_t packages_removed = 0;
  bool failed = false;
  bool restart_needed = false;
};

void purge_devices(System& system, PurgeTally& tally) {
  const auto fail = [&](ErrorCode code) {
    system.print_error_line(fmt::format("P91: remove device failed ({})", format_error_code(code)));
    tally.failed = true;
  };
  const auto walked = walk_our_devices(system, [&](Device& device) {
    const auto removed = device.remove_device_node();
    if (!removed) {
      fail(removed.error());
      return true;
    }
    ++tally.devices_removed;
    if (*removed == Restart::kNeeded) {
      system.print_line("P04: device removed - restart required to finish");
      tally.restart_needed = true;
    }
    return true;
  });
  if (!walked) fail(walked.error());
}

void delete_store_package(System& system, const std::string& name, PurgeTally& tally) {
  const auto code = system.run_pnputil({"/delete-driver", name, "/uninstall", "/force"});
  if (!code) {
    system.print_error_line(fmt::format("P93: driver store: remove {} failed (os error {})", name,
                                        os_error_text(code.error())));
    tally.failed = true;
  } else if (*code == kSuccess) {
    system.print_line(fmt::format("P02: driver store: removed {}", name));
    ++tally.packages_removed;
  } else if (*code == kRestartRequired) {
    system.print_line(fmt::format("P05: driver store: removed {} - restart required", name));
    ++tally.packages_removed;
    tally.restart_needed = true;
  } else {
    system.print_error_line(
        fmt::format("P92: driver store: remove {} failed (pnputil exit {}) - run as administrator?",
                    name, os_error_text(static_cast<int32_t>(*code))));
    tally.failed = true;
  }
}

}  // namespace

ExitCode run_remove(System& system) {
  size_t count = 0;
  Outcome<Restart> removed = Restart::kNotNeeded;
  const auto walked = walk_our_devices(system, [&](Device& device) {
    removed = device.remove_device_node();
    if (removed) ++count;
    return removed.has_value();
  });
  if (!walked || !removed) {
    const ErrorCode code = walked ? removed.error() : walked.error();
    system.print_error_line(fmt::format("R91: remove device failed ({})", format_error_code(code)));
    return kFailure;
  }
  system.print_line(count == 0 ? "R01: no device to remove"
                               : fmt::format("R02: removed {} device(s)", count));
  return kSuccess;
}

ExitCode run_purge(System& system) {
  PurgeTally tally;
  purge_devices(system, tally);
  system.print_line(fmt::format("P01: removed {} device(s)", tally.devices_removed));

  for (const auto& name : find_driver_store_packages(system)) {
    // The scan follows WINDIR, but pnputil deletes from the real store, and with full rights.
    if (is_our_installed_package(system, name)) delete_store_package(system, name, tally);
  }
  system.print_line(fmt::format("P03: removed {} driver package(s)", tally.packages_removed));

  if (tally.failed) return tally.restart_needed ? kFailedAndRestartRequired : kFailure;
  return tally.restart_needed ? kRestartRequired : kSuccess;
}

}  // namespace velkdevnode
