// The real System.
#pragma once

#include "velkdevnode/system.h"

namespace velkdevnode {

std::shared_ptr<System> make_windows_system();

}  // namespace velkdevnode
