// Installing the driver can make our microphone the default. This gives the user's own back.
#pragma once

#include <array>

#include "velkdevnode/system.h"

namespace velkdevnode {

// Indexed by Role.
using SavedRoleDefaults = std::array<std::optional<EndpointInfo>, 3>;

SavedRoleDefaults save_role_defaults(System& system);

// Watches the roles for three seconds, because Windows moves them only after the install returns.
void restore_default_mic(System& system, const SavedRoleDefaults& saved);

}  // namespace velkdevnode
