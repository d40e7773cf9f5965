// The capture endpoints, through Core Audio.
#pragma once

#include "velkdevnode/system.h"

namespace velkdevnode {

std::unique_ptr<Endpoints> open_core_audio_endpoints();

}  // namespace velkdevnode
