/*
 * Follows key presses and releases in a set of held keys and gives a chord when a key other than a
 * modifier goes down afresh. Shift, Ctrl and Alt are first split into left and right, so that
 * letting go of one side leaves the other held. The chord merges the sides again.
 */
#include "hotkey/key_state.h"

namespace orvella {
namespace {

constexpr std::uint16_t kShift = 16, kControl = 17, kAlt = 18;
constexpr std::uint16_t kLeftWin = 91, kRightWin = 92, kNumpad0 = 96, kNumpad9 = 105;
constexpr std::uint16_t kLeftShift = 160, kRightShift = 161, kLeftControl = 162,
                        kRightControl = 163;
constexpr std::uint16_t kLeftAlt = 164, kRightAlt = 165;
constexpr std::uint16_t kRightShiftMakeCode = 0x36;

std::uint16_t sided_code(const KeyRecord& record) {
  // Raw input tells the two Shift keys apart by scan code, and the Ctrl and Alt keys by the
  // extended flag.
  if (record.vk == kShift)
    return record.make_code == kRightShiftMakeCode ? kRightShift : kLeftShift;
  if (record.vk == kControl) return record.extended ? kRightControl : kLeftControl;
  if (record.vk == kAlt) return record.extended ? kRightAlt : kLeftAlt;
  return record.vk;
}

bool is_modifier(std::uint16_t key) {
  // The range 160 to 165 covers both sides of Shift, Ctrl and Alt.
  return key == kLeftWin || key == kRightWin || (key >= kLeftShift && key <= kRightAlt);
}

}  // namespace

std::optional<HotkeyBinding> SinkKeyState::on_key(const KeyRecord& record,
                                                  const KeyIsDown& is_down) {
  // This also keeps the index below within the 256 bits.
  if (record.vk == 0 || record.vk >= 255) return std::nullopt;
  const std::uint16_t key = sided_code(record);
  if (record.released) {
    held_.reset(key);
    return std::nullopt;
  }

  // Releases get lost, on the lock screen for one. Windows can tell which, but only when it also
  // sees the key that has just gone down: over some programs it reports every key as up.
  if (is_down(key)) {
    for (std::uint16_t other = 0; other < held_.size(); ++other) {
      if (other != key && held_[other] && !is_down(other)) held_.reset(other);
    }
  }

  const bool repeat = held_[key];
  // Set before the return below, so that a modifier is remembered although it completes no chord.
  held_.set(key);
  if (repeat || is_modifier(key)) return std::nullopt;
  // Keypad digits become the digit row, as in the parser: 101 gives 101 - 96 + '0' = '5'.
  return HotkeyBinding{
      .vk = static_cast<std::uint16_t>(key >= kNumpad0 && key <= kNumpad9 ? key - kNumpad0 + '0'
                                                                          : key),
      .ctrl = held_[kLeftControl] || held_[kRightControl],
      .alt = held_[kLeftAlt] || held_[kRightAlt],
      .shift = held_[kLeftShift] || held_[kRightShift],
      .win = held_[kLeftWin] || held_[kRightWin],
  };
}

}  // namespace orvella
