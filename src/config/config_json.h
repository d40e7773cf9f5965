// The settings record as JSON. Reading is strict about the keys it knows and skips all others.
#pragma once

#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"
#include "config/app_config.h"

namespace orvella {

Json serialize_config(const AppConfig& config);

// Absent keys take their defaults. The record is neither migrated nor sanitised.
Result<AppConfig> deserialize_config_value(const Json& value);

// The same from text, which must hold one value and nothing else, and repeat no known key.
Result<AppConfig> deserialize_config(std::string_view text);

}  // namespace orvella
