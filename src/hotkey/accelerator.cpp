/*
 * Turns accelerator text such as "Ctrl+Alt+M" into modifier flags and a virtual-key code, or into
 * an error that quotes the trimmed text and gives the reason. The text is cut at its final plus
 * sign: the key stands after it, and the pieces before it must be modifier words. Named words are
 * looked up in two tables of synonyms after conversion to upper case, while letters, digits and F1
 * to F24 are computed from their spelling. No state is kept between calls.
 */
#include "hotkey/accelerator.h"

#include <algorithm>
#include <optional>

#include "base/text.h"

namespace orvella {
namespace {

using Modifier = bool HotkeyBinding::*;

template <class T>
struct Named {
  std::string_view words;  // Separated by blanks.
  T value;
};

// The member pointer lets the parser set the right flag without a branch per modifier. CMDORCTRL
// means Ctrl, but CMD alone means the Windows key.
constexpr Named<Modifier> kModifiers[] = {
    {"CTRL CONTROL CMDORCTRL CMDORCONTROL COMMANDORCTRL COMMANDORCONTROL", &HotkeyBinding::ctrl},
    {"ALT OPTION", &HotkeyBinding::alt},
    {"SHIFT", &HotkeyBinding::shift},
    {"WIN CMD META SUPER WINDOWS COMMAND", &HotkeyBinding::win},
};

// A symbol names the key that types it on a US keyboard, and implies no Shift.
constexpr Named<std::uint16_t> kKeys[] = {
    {"BACKSPACE", 8},
    {"TAB", 9},
    {"ENTER RETURN", 13},
    {"PAUSE", 19},
    {"CAPSLOCK", 20},
    {"ESC ESCAPE", 27},
    {"SPACE", 32},
    {"PAGEUP PGUP", 33},
    {"PAGEDOWN PGDN", 34},
    {"END", 35},
    {"HOME", 36},
    {"LEFT ARROWLEFT", 37},
    {"UP ARROWUP", 38},
    {"RIGHT ARROWRIGHT", 39},
    {"DOWN ARROWDOWN", 40},
    {"PRINTSCREEN", 44},
    {"INS INSERT", 45},
    {"DEL DELETE", 46},
    {")", '0'},
    {"!", '1'},
    {"@", '2'},
    {"#", '3'},
    {"$", '4'},
    {"%", '5'},
    {"^", '6'},
    {"&", '7'},
    {"*", '8'},
    {"(", '9'},
    {"CONTEXTMENU", 93},
    {"NUMPADMULTIPLY", 106},
    {"NUMPADADD", 107},
    {"NUMPADSUBTRACT", 109},
    {"NUMPADDECIMAL", 110},
    {"NUMPADDIVIDE", 111},
    {"NUMLOCK", 144},
    {"SCROLLLOCK", 145},
    {"SEMICOLON ; :", 186},
    {"EQUAL = +", 187},
    {"COMMA , <", 188},
    {"MINUS - _", 189},
    {"PERIOD . >", 190},
    {"SLASH / ?", 191},
    {"BACKQUOTE ` ~", 192},
    {"BRACKETLEFT [ {", 219},
    {"BACKSLASH \\ |", 220},
    {"BRACKETRIGHT ] }", 221},
    {"QUOTE ' \"", 222},
};

template <class T, std::size_t N>
std::optional<T> look_up(const Named<T> (&table)[N], std::string_view word) {
  for (const auto& [words, value] : table) {
    if (std::ranges::count(split(words, ' '), word) > 0) return value;
  }
  return std::nullopt;
}

std::optional<Modifier> parse_modifier_word(std::string_view word) {
  return look_up(kModifiers, to_ascii_upper(word));
}

// `key` is in upper case and not empty.
std::optional<std::uint16_t> key_code(std::string_view key) {
  constexpr std::uint16_t kF1 = 112;
  // The codes of letters and digits are their characters. Keypad digits count as the digit row.
  const char last = key.back();
  const std::string_view prefix = key.substr(0, key.size() - 1);
  // "NUMPAD5" has last '5' and prefix "NUMPAD", so it gives '5'. "KEY1" fails both branches, and
  // "F5" goes on to the function keys because its prefix is "F".
  if (is_ascii_digit(last) ? prefix.empty() || prefix == "DIGIT" || prefix == "NUMPAD"
                           : is_ascii_alphanumeric(last) && (prefix.empty() || prefix == "KEY")) {
    return last;
  }
  // A lone "F" has already been returned as a letter. Leading zeros are accepted: "F01" gives 112
  // + 1 - 1 = 112, and "F24" gives 135.
  if (const auto n = parse_u32(key.substr(1)); key.front() == 'F' && n && *n >= 1 && *n <= 24)
    return kF1 + *n - 1;
  return look_up(kKeys, key);
}

Result<HotkeyBinding> parse_trimmed(std::string_view text) {
  const auto no_key = fail("마지막에 키가 없다");
  // In "Ctrl++" the second plus is the key, so the cut is at index 4 and leaves "Ctrl" and "+".
  // Cutting at the final plus would leave an empty key.
  const std::size_t last_plus = text.ends_with("++") ? text.size() - 2 : text.rfind('+');
  if (last_plus == text.npos) return fail("수정자와 키를 «+» 로 잇는다 (예: Ctrl+Alt+M)");
  const std::string_view key = trim(text.substr(last_plus + 1));
  if (key.empty()) return no_key;

  // There is always a piece, and each must be a modifier, so no binding is left without one.
  HotkeyBinding binding;
  for (const std::string_view piece : split(text.substr(0, last_plus), '+')) {
    const auto modifier = parse_modifier_word(trim(piece));
    if (!modifier) return fail("«{}» 는 수정자(Ctrl·Alt·Shift·Win)가 아니다", trim(piece));
    // A repeated modifier sets the same flag again, so "Shift+Shift+F1" is accepted.
    binding.** modifier = true;
  }
  // Without this test "Ctrl+Alt" would be reported as an unusable key instead of a missing one.
  if (parse_modifier_word(key)) return no_key;
  const auto code = key_code(to_ascii_upper(key));
  if (!code) return fail("«{}» 는 단축키로 쓸 수 없는 키다", key);
  binding.vk = *code;
  return binding;
}

}  // namespace

Result<HotkeyBinding> parse_accelerator(std::string_view text) {
  // Trimming comes first because the "++" test looks at the very end of the text.
  return parse_trimmed(trim(text)).map_error([&](const std::string& reason) {
    return fmt::format("단축키 형식이 잘못됐습니다: «{}» — {}", trim(text), reason);
  });
}

}  // namespace orvella
