// Feeds the level bar straight from the microphone while processing is off and the bar can be seen.
#pragma once

#include "engine/engine.h"

namespace orvella {

// The body of a meter's thread. It ends when a newer meter or the engine is started.
void level_meter_supervisor(const Engine& engine, const std::string& device,
                            std::uint64_t generation);

}  // namespace orvella
