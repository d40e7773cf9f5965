// Starts the engine's threads. None is ever joined: each ends by itself once its generation has
// been replaced.
//
//   auto engine = std::make_shared<Engine>(std::make_shared<AudioState>(), windows_audio_system());
#pragma once

#include <memory>
#include <string>

#include "engine/audio_state.h"
#include "engine/audio_system.h"

namespace orvella {

// Copies share the same state.
struct Engine {
  std::shared_ptr<AudioState> state;
  std::shared_ptr<AudioSystem> system;
};

// Processes the named device from now on. Panics when there is no thread to be had.
void spawn_engine_worker(const Engine& engine, const std::string& device);

// Shows the named device's level for as long as processing is off. Panics likewise.
void spawn_meter_connection(const Engine& engine, const std::string& device);

// Moves the engine to the device, or only nudges it when it is there already. Panics likewise.
void switch_engine(const Engine& engine, const std::string& device);

}  // namespace orvella
