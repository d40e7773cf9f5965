// Which capture endpoint Windows uses by default for each role. Any thread may ask or switch.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "coreaudio/endpoints.h"

namespace orvella {

// In the order of kRoles. Empty where a role has no default, or it cannot be read.
std::array<std::string, kRoles.size()> read_default_capture_ids();

// The roles that Windows refused. The error, in Windows' own text, means that it offers no way to
// switch at all.
Result<std::vector<Role>> switch_default_endpoint(std::string_view id, std::span<const Role> roles);

}  // namespace orvella
