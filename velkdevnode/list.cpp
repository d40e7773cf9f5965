#include <fmt/core.h>

#include "velkdevnode/commands.h"
#include "velkdevnode/devices.h"
#include "velkdevnode/driver_store.h"
#include "velkdevnode/text.h"

namespace velkdevnode {
namespace {

std::string device_state_text(std::optional<DeviceStatus> status) {
  if (!status) return "unknown";
  if (status->bits & DeviceStatus::kHasProblem) return fmt::format("problem {}", status->problem);
  if (!(status->bits & DeviceStatus::kStarted)) return "not started";
  return status->bits & DeviceStatus::kNeedsRestart ? "restart needed" : "ok";
}

// The line ends up in problem reports, so only something shaped like a version is shown.
std::optional<std::string> read_driver_version(Device& device) {
  const std::string version(trim(read_driver_text(device, "DriverVersion", 128).value_or("")));
  if (version.empty() || version.size() > 32) return std::nullopt;
  if (version.find_first_not_of("0123456789.") != version.npos) return std::nullopt;
  return version;
}

}  // namespace

ExitCode run_list(System& system) {
  system.print_line(device_present(system) ? "L01: device present" : "L02: device absent");
  walk_our_devices(system, [&](Device& device) {
    system.print_line(fmt::format("L05: device status {}", device_state_text(device.status())));
    system.print_line(
        fmt::format("L06: driver {}", read_driver_version(device).value_or("unknown")));
    return true;
  });

  const auto packages = find_driver_store_packages(system);
  if (packages.empty()) system.print_line("L03: driver store has no package of ours");
  for (const auto& name : packages) system.print_line(fmt::format("L04: driver store: {}", name));
  return kSuccess;
}

ExitCode run_status(System& system) {
  const bool present = device_present(system);
  system.print_line(present ? "S01: present" : "S02: absent");
  return present ? kSuccess : kFailure;
}

}  // namespace velkdevnode
