/*
 * Brings the device and its driver to the state that the given INF describes, and leaves alone
 * what already matches. run_add first saves the default microphones, then creates the device if
 * there is none or else looks for a reason to update. Without a reason it stops there with
 * success. Otherwise the driver is attached and the saved defaults are put back, in that order.
 * Each outcome has its own coded line, and a needed restart has its own exit code.
 */
#include <fmt/core.h>

#include <algorithm>

#include "velkdevnode/commands.h"
#include "velkdevnode/default_mic.h"
#include "velkdevnode/devices.h"
#include "velkdevnode/driver_store.h"
#include "velkdevnode/inf.h"
#include "velkdevnode/text.h"

namespace velkdevnode {
namespace {

constexpr std::string_view kCatalogFolder =
    "System32\\CatRoot\\{F750E6C3-38EE-11D1-85E5-00C04FC295EE}";

// Compared by the full contents of both files, so a package counts as the same only if every byte
// is.
struct DriverPackage {
  std::string inf;
  std::string catalog;

  bool operator==(const DriverPackage&) const = default;
};

struct InstalledDevice {
  bool running = false;
  std::optional<DriverPackage> package;
};

std::optional<DriverPackage> read_package(System& system, const std::string& inf_path) {
  const auto inf = system.read_file(inf_path);
  const auto name = inf ? read_catalog_name(*inf) : std::nullopt;
  if (!name) return std::nullopt;
  // The catalog is looked for beside the INF: "C:\p\a.inf" gives "C:\p\". In a path without a
  // separator, npos + 1 wraps to 0, and the bare name is used.
  const auto catalog =
      system.read_file(inf_path.substr(0, inf_path.find_last_of("\\/:") + 1) + *name);
  if (!catalog) return std::nullopt;
  return DriverPackage{*inf, *catalog};
}

bool is_plain_inf_name(std::string_view name) { return is_plain_file_name(name, ".inf"); }

std::optional<DriverPackage> read_installed_package(System& system, Device& device) {
  const auto windir = system.windir_variable();
  const auto name = read_driver_text(device, "InfPath", 520);
  // The name becomes part of a path below, so anything but a plain file name ending in .inf is
  // turned down.
  if (!windir || !name || !is_plain_inf_name(*name)) return std::nullopt;

  // The check above makes sure of the four characters cut here: "oem7.inf" becomes "oem7.cat".
  const std::string catalog_name = fmt::format("{}.cat", name->substr(0, name->size() - 4));
  const auto inf = system.read_file(inf_file_path(*windir, *name));
  const auto catalog =
      system.read_file(fmt::format("{}\\{}\\{}", *windir, kCatalogFolder, catalog_name));
  if (!inf || !catalog) return std::nullopt;
  return DriverPackage{*inf, *catalog};
}

// Started alone is not enough: a pending restart or a problem also counts as not running, and so
// does an unknown status.
bool is_running(std::optional<DeviceStatus> status) {
  constexpr uint32_t kMask =
      DeviceStatus::kStarted | DeviceStatus::kNeedsRestart | DeviceStatus::kHasProblem;
  return status && (status->bits & kMask) == DeviceStatus::kStarted;
}

// Nothing when the package already runs: installing it again would replace the endpoint, which
// other programs remember by id.
std::optional<std::string_view> reason_to_update(System& system, const std::string& inf_path) {
  const auto package = read_package(system, inf_path);
  std::vector<InstalledDevice> devices;
  const auto walked = walk_our_devices(system, [&](Device& device) {
    devices.push_back({is_running(device.status()), read_installed_package(system, device)});
    // Goes on to the next device, since every one of them has to match.
    return true;
  });

  if (!walked) return "no device";
  if (!package) return "package unreadable";
  if (devices.empty()) return "no device";
  // The first device that differs decides the reason; the driver is skipped only if all pass.
  for (const auto& device : devices) {
    if (!device.running) return "device not running";
    if (!device.package) return "current driver unknown";
    if (*device.package != *package) return "driver differs";
  }
  // A running device with the right driver may still offer no microphone, so one active endpoint
  // with our name is required as well.
  const auto endpoints = system.open_endpoints()->read_active_endpoints();
  if (std::ranges::none_of(endpoints, name_is_ours, &EndpointInfo::name)) {
    return "no active endpoint";
  }
  return std::nullopt;
}

ExitCode attach_driver_and_restore_default_mic(System& system, const std::string& inf_path,
                                               const SavedRoleDefaults& saved) {
  const auto attached = system.attach_driver(inf_path);
  if (!attached) {
    system.print_error_line(
        fmt::format("A92: attach driver failed ({})", format_error_code(attached.error())));
    return kFailure;
  }
  // Only after a successful attach, as the endpoint may be a new one by then. It is done before
  // the restart check, so both kinds of success get it.
  restore_default_mic(system, saved);
  if (*attached == Restart::kNeeded) {
    system.print_line("A03: driver attached - restart required");
    return kRestartRequired;
  }
  system.print_line("A04: driver attached");
  return kSuccess;
}

}  // namespace

ExitCode run_add(System& system, const std::string& inf_path) {
  // Must come before the device is created or its driver changed, as either can move the defaults.
  const SavedRoleDefaults saved = save_role_defaults(system);
  if (!device_present(system)) {
    // A device made here goes straight to the attach, since it has no earlier driver to compare.
    if (const auto created = system.create_device(); !created) {
      system.print_error_line(
          fmt::format("A91: create device failed ({})", format_error_code(created.error())));
      return kFailure;
    }
    system.print_line("A01: device created");
  } else if (const auto reason = reason_to_update(system, inf_path)) {
    system.print_line(fmt::format("A02: device exists - updating driver only ({})", *reason));
  } else {
    system.print_line("A05: same driver - skipped (device and endpoint kept)");
    return kSuccess;
  }
  return attach_driver_and_restore_default_mic(system, inf_path, saved);
}

}  // namespace velkdevnode
