// A hidden window that hears the whole desktop's keyboard as raw input. Unlike a system hotkey it
// works over full-screen games, and takes no key away from them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/result.h"
#include "hotkey/key_state.h"

namespace orvella {

// A process has one raw-input target for each kind of device, and the last to register has it.
struct Registration {
  std::uint16_t usage_page = 0;
  std::uint16_t usage = 0;
  std::uintptr_t target = 0;
};

inline constexpr std::uint16_t kKeyboardUsagePage = 1;
inline constexpr std::uint16_t kKeyboardUsage = 6;

// All are called on the sink's thread.
struct SinkEvents {
  std::function<void(std::uintptr_t window)> on_registered;
  std::function<void(std::uintptr_t window)> on_ready;
  std::function<void(const KeyRecord&, const KeyIsDown&)> on_key;
  std::function<void(std::uintptr_t window)> on_timer;  // Every 5 s.
};

struct RawInput {
  // Makes the window and serves it for ever. Returns only with the reason why it could not.
  std::function<Result<>(const SinkEvents&)> hotkey_sink_thread;
  std::function<Result<std::vector<Registration>>()> get_registered_raw_input;
  std::function<Result<>(std::uintptr_t window)> register_keyboard_raw_input;
};

RawInput system_raw_input();

}  // namespace orvella
