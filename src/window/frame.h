// The dark title bar of every framed window, and the level meter's tie to the main window.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/app.h"

namespace orvella {

// A shared state. Until it is shared, frames stay as Windows draws them.
struct WindowFrames {
  // style_native_frame in the program.
  std::function<void(shell::NativeWindow, std::string_view label, std::string_view phase)> style;
  // Stores whether the level meter is wanted, and returns the value before.
  std::function<bool(bool)> swap_meter_wanted;
  std::atomic<bool> watching_main = false;
};

// Icons, frame style and colours; it logs what it did. Only the Windows build has it.
void style_native_frame(shell::NativeWindow window, std::string_view label, std::string_view phase);

// `again` is false right after the build and true whenever the window is shown.
void apply_window_frame(const shell::AppHandle& app, const shell::WindowHandle& window, bool again);

}  // namespace orvella
