// The mute hotkey as text, such as "Ctrl+Alt+M".
#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"

namespace orvella {

// At least one modifier is set. Left and right keys count alike.
struct HotkeyBinding {
  std::uint16_t vk = 0;  // A Windows virtual-key code.
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool win = false;

  bool operator==(const HotkeyBinding&) const = default;
};

Result<HotkeyBinding> parse_accelerator(std::string_view text);

}  // namespace orvella
