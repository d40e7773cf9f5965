// The engine's state as the main page's badge shows it. The pages never interpret a status line.
#pragma once

#include <string_view>

#include "engine/audio_state.h"

namespace orvella {

struct EngineLink {
  std::string_view kind;  // "off", "starting", "flowing" or "down"
  std::string_view text;
  bool retry = false;
  std::string_view cause;
  std::string_view cause_text;
};

EngineLink engine_link(const AudioState& state);

// The badge's text for a status under which no sound flows.
std::string_view engine_status_text(std::string_view status);

}  // namespace orvella
