// The JSON type by name only, for headers: the whole library is slow to compile.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace orvella {

// Members keep the order in which they were added.
using Json = nlohmann::ordered_json;

}  // namespace orvella
