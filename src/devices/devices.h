// What set-up and the exit call, in this order. The page commands are in commands.h.
#pragma once

#include <memory>

#include "devices/follower.h"
#include "engine/engine.h"
#include "shell/app.h"

namespace orvella {

// The caller shares it with the application, where the commands and the two below find it.
std::shared_ptr<InputFollower> make_input_follower(const shell::AppHandle& app,
                                                   std::shared_ptr<ConfigState> config,
                                                   const Engine& engine);

// Starts the thread that follows the microphones, and with it the engine. A failure is logged.
void start_device_watch(const shell::AppHandle& app, std::shared_ptr<AudioState> audio,
                        const ThreadSpawner& spawn = spawn_thread);

// One last, bounded try at a save that failed. `elapsed` is what the exit has taken so far.
void resave_input_on_exit(const shell::AppHandle& app, Millis elapsed);

}  // namespace orvella
