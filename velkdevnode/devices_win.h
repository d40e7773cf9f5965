// Device nodes and their drivers, through SetupAPI.
#pragma once

#include "velkdevnode/system.h"

namespace velkdevnode {

Outcome<void> walk_present_device_nodes(const System::DeviceStep& step);
Outcome<void> create_device_node();
Outcome<Restart> update_device_driver(const std::string& inf_path);

}  // namespace velkdevnode
