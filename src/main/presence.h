// How the user finds and leaves the program: the tray, the close button and a second start.
#pragma once

#include <string_view>

#include "main/launch.h"
#include "shell/app.h"

namespace orvella {

Result<> build_tray(const shell::AppHandle& app);

// The main window is never destroyed by its close button: it hides, or the program ends.
void on_main_window_event(const shell::AppHandle& app, shell::Window& window,
                          shell::WindowEvent& event);

void on_second_instance(const shell::AppHandle& app, Arguments arguments);

// Passes a --test-cmd among the arguments on to the main page, once that has had time to load.
void spawn_verify_hook(const shell::AppHandle& app, Arguments arguments, std::string_view source);

}  // namespace orvella
