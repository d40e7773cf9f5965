// Finds our packages in the driver store.
#pragma once

#include "velkdevnode/system.h"

namespace velkdevnode {

std::string inf_file_path(std::string_view windows_folder, std::string_view name);

// The names of our INF files under WINDIR, in the order of the folder listing.
std::vector<std::string> find_driver_store_packages(System& system);

// Whether the package that pnputil knows by this name is ours, whatever WINDIR says.
bool is_our_installed_package(System& system, std::string_view name);

}  // namespace velkdevnode
