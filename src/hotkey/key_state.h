// Which keys are held, followed from the raw keyboard records of the whole desktop.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>

#include "hotkey/accelerator.h"

namespace orvella {

struct KeyRecord {
  std::uint16_t vk = 0;
  bool released = false;
  std::uint16_t make_code = 0;
  bool extended = false;
};

// What Windows says of a key right now.
using KeyIsDown = std::function<bool(std::uint16_t vk)>;

class SinkKeyState {
 public:
  // The chord that this record completes: a fresh press of an ordinary key, with the modifiers
  // held.
  std::optional<HotkeyBinding> on_key(const KeyRecord& record, const KeyIsDown& is_down);

 private:
  std::bitset<256> held_;  // Modifiers by their left and right codes.
};

}  // namespace orvella
