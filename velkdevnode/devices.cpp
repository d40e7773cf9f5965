#include "velkdevnode/devices.h"

#include <algorithm>

#include "velkdevnode/text.h"

namespace velkdevnode {

bool hardware_ids_match_ours(std::u16string_view ids) {
  while (!ids.empty()) {
    const std::u16string_view id = ids.substr(0, ids.find(u'\0'));
    if (ascii_lower(to_utf8_lossy(id)) == ascii_lower(kHardwareId)) return true;
    ids.remove_prefix(std::min(id.size() + 1, ids.size()));
  }
  return false;
}

bool name_is_ours(std::string_view endpoint_name) {
  return ascii_lower(endpoint_name).find(ascii_lower("ORVELLA")) != std::string::npos;
}

Outcome<void> walk_our_devices(System& system, const System::DeviceStep& step) {
  return system.walk_present_devices([&](Device& device) {
    return !hardware_ids_match_ours(device.hardware_ids()) || step(device);
  });
}

bool device_present(System& system) {
  bool present = false;
  walk_our_devices(system, [&](Device&) {
    present = true;
    return false;
  });
  return present;
}

std::optional<std::string> read_driver_text(Device& device, std::string_view name,
                                            size_t max_bytes) {
  auto units = device.driver_value(name, max_bytes);
  if (!units) return std::nullopt;
  units->resize(units->find_last_not_of(u'\0') + 1);
  return to_utf8(*units);
}

}  // namespace velkdevnode
