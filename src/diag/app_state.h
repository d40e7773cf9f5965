// What the program knows of itself, for the diagnostics. Takes only brief locks.
#pragma once

#include "config/app_config.h"
#include "diag/facts.h"
#include "engine/audio_state.h"

namespace orvella {

AppStateReadout read_app_state(const AppConfig& config, const AudioState& audio,
                               std::optional<std::uint64_t> input_candidates,
                               std::optional<std::string> newer_version);

}  // namespace orvella
