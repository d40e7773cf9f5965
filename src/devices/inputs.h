// The microphones that may be chosen: every active capture endpoint but our own.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "coreaudio/endpoints.h"

namespace orvella {

struct SelectableInputs {
  std::vector<InputRef> inputs;
  std::size_t endpoint_count = 0;  // Hidden ones included.
  bool hidden_seen = false;
};

// False for the virtual microphone, which as the input would give feedback or silence.
bool is_real_mic_name(std::string_view name);

SelectableInputs select_inputs(std::span<const CaptureEndpoint> endpoints);

}  // namespace orvella
