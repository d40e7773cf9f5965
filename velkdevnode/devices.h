// Tells our devices and endpoints from everyone else's.
#pragma once

#include "velkdevnode/system.h"

namespace velkdevnode {

bool hardware_ids_match_ours(std::u16string_view ids);
bool name_is_ours(std::string_view endpoint_name);

// Fails only when the device list cannot be opened.
Outcome<void> walk_our_devices(System& system, const System::DeviceStep& step);
bool device_present(System& system);

// A text of the device's driver key, without its closing NULs.
std::optional<std::string> read_driver_text(Device& device, std::string_view name,
                                            size_t max_bytes);

}  // namespace velkdevnode
