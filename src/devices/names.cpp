/*
 * Reads kinds, labels and model keys out of device names, and uses them to recognise a remembered
 * microphone or to pick one. Classification is a search for known words, and the key strips what
 * Windows may change between two connections. find_matching_device goes from the strongest
 * evidence to the weakest, and pick_first_run_candidate applies it to the ordinary devices alone.
 * The functions keep no state, so the answers depend on the arguments only.
 */
#include "devices/names.h"

#include <algorithm>
#include <array>

#include "base/text.h"

namespace orvella {
namespace {

constexpr std::array kLoopbackWords{"stereo mix",   "스테레오 믹스", "what u hear",
                                    "wave out mix", "loopback",      "rec. playback"};
constexpr std::array kHandsFreeWords{"hands-free", "hands free", "handsfree", "핸즈프리"};
constexpr std::array kVirtualWords{
    "vb-audio",        "cable output",  "voicemeeter", "steam streaming", "nvidia broadcast",
    "krisp",           "wave link",     "nahimic",     "virtual cable",   "virtual audio",
    "virtual desktop", "virtual mixer", "virtual mic"};
constexpr std::array kMicWords{"mic", "마이크"};

// Shared by every endpoint that has no container of its own.
constexpr std::string_view kNullContainer = "{00000000-0000-0000-ffff-ffffffffffff}";

// Only the name is lower-cased here, so the words in the tables must be in lower case already.
bool has_word(std::string_view name, std::span<const char* const> words) {
  const std::string lower = to_lower(name);
  return std::ranges::any_of(words, [&](const char* word) { return contains(lower, word); });
}

bool is_bidi_control(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// The length of a leading "12-" that white space follows, or 0.
std::size_t numbering_length(std::u32string_view text) {
  // find_first_not_of gives npos when the text is all digits, and min turns that into the size, so
  // the length check below fails and the result is 0. "12- Yeti" has 2 digits and gives 3; "2-USB"
  // has no white space after the dash and gives 0.
  const std::size_t digits = std::min(text.find_first_not_of(U"0123456789"), text.size());
  const bool numbered = digits > 0 && digits + 1 < text.size() && text[digits] == U'-' &&
                        is_white_space(text[digits + 1]);
  return numbered ? digits + 1 : 0;
}

}  // namespace

std::string_view device_kind_word(DeviceNameKind kind) {
  // Indexed by the enum's value, so the order here must follow DeviceNameKind.
  constexpr std::array kWords{"스테레오 믹스류", "다른 프로그램의 가상 마이크", "블루투스 핸즈프리",
                              ""};
  return kWords[static_cast<std::size_t>(kind)];
}

std::string_view device_match_word(DeviceMatch match) {
  // In the order of DeviceMatch, which is not the order in which find_matching_device tries the
  // rules: there the name comes before the model.
  constexpr std::array kWords{"윈도우 장치 ID", "같은 기기", "같은 모델(번호 뗀 이름)", "이름", ""};
  return kWords[static_cast<std::size_t>(match)];
}

std::string visible_name(std::string_view name) {
  std::u32string scalars = to_scalars(name);
  std::erase_if(scalars, is_bidi_control);
  return from_scalars(scalars);
}

// The first table that fits wins, so a name with both a loopback and a virtual word is Loopback.
// "Mic (Krisp)" is virtual although it also says "mic".
DeviceNameKind classify_device_name_kind(std::string_view name) {
  if (has_word(name, kLoopbackWords)) return DeviceNameKind::Loopback;
  if (has_word(name, kHandsFreeWords)) return DeviceNameKind::HandsFree;
  if (has_word(name, kVirtualWords)) return DeviceNameKind::VirtualProcessing;
  return DeviceNameKind::Ordinary;
}

// Scans back from the closing bracket and counts depth, so inner brackets stay in the adapter. In
// "Mic (Realtek (R) Audio)" the depth goes 1, 2, 1, 0 and the result is "Realtek (R) Audio".
std::string split_device_friendly_name(std::string_view name) {
  const std::string visible = visible_name(name);
  const std::string_view whole = trim(visible);
  if (!whole.ends_with(')')) return std::string(whole);
  int depth = 0;
  for (std::size_t at = whole.size(); at-- > 0;) {
    if (whole[at] == ')') ++depth;
    if (whole[at] != '(' || --depth > 0) continue;
    const std::string_view inside = trim(whole.substr(at + 1, whole.size() - at - 2));
    // "(USB)" has nothing before the bracket and "Mic ()" nothing inside it, so both stay whole.
    return std::string(at > 0 && !inside.empty() ? inside : whole);
  }
  return std::string(whole);
}

std::string device_display_label(std::string_view name, std::span<const InputRef> devices) {
  const std::string label = split_device_friendly_name(name);
  // For a loopback device the adapter alone would look like a microphone. Otherwise the full name
  // is needed when a differently named device has the same label, as with "Mic (A)" and "Line
  // (A)".
  const bool unclear =
      classify_device_name_kind(name) == DeviceNameKind::Loopback ||
      std::ranges::any_of(devices, [&](const InputRef& other) {
        return other.name != name && split_device_friendly_name(other.name) == label;
      });
  return unclear ? std::string(trim(visible_name(name))) : label;
}

// Drops white space, lower-cases the rest, and removes a numbering at the start or right after an
// opening bracket. In "마이크(12- Yeti)" the bracket sets `at_start`, "12-" is skipped, and the key
// is "마이크(yeti)". In "Mic 2- Yeti)" the number stands elsewhere and stays.
std::string device_model_key(std::string_view name) {
  const std::u32string scalars = to_scalars(name);
  std::string key;
  bool at_start = true;
  for (std::u32string_view rest = scalars; !rest.empty();) {
    const std::size_t numbering = at_start ? numbering_length(rest) : 0;
    if (!is_white_space(rest.front())) {
      if (numbering == 0) key += to_lower(from_scalars(rest.substr(0, 1)));
      at_start = rest.front() == U'(';
    }
    rest.remove_prefix(std::max<std::size_t>(numbering, 1));
  }
  return key;
}

// Each rule goes through the whole list before the next is tried, so a weaker match early in the
// list cannot beat a stronger one further on.
MatchedDevice find_matching_device(const InputRef& target, std::span<const InputRef> list) {
  for (const InputRef& device : list) {
    if (!target.id.empty() && device.id == target.id) return {device, DeviceMatch::ById};
  }
  const std::string key = device_model_key(target.name);
  // Without this, two devices whose names leave an empty key would count as the same model.
  if (key.empty()) return {};
  const std::string_view container = trim(target.container);
  // The null container is shared by unrelated endpoints, so it proves nothing. Even a real
  // container needs the same model key, since one unit can hold several endpoints.
  if (!container.empty() && !eq_ignore_ascii_case(container, kNullContainer)) {
    for (const InputRef& device : list) {
      if (eq_ignore_ascii_case(trim(device.container), container) &&
          device_model_key(device.name) == key) {
        return {device, DeviceMatch::ByContainerAndModel};
      }
    }
  }
  for (const InputRef& device : list) {
    if (device.name == target.name) return {device, DeviceMatch::ByName};
  }
  for (const InputRef& device : list) {
    if (device_model_key(device.name) == key) return {device, DeviceMatch::ByModel};
  }
  return {};
}

std::optional<InputRef> pick_first_run_candidate(std::span<const InputRef> devices,
                                                 std::span<const InputRef> preferred,
                                                 const std::optional<InputRef>& exclude) {
  std::vector<InputRef> candidates;
  for (const InputRef& device : devices) {
    if (exclude && same_input(*exclude, device)) continue;
    if (classify_device_name_kind(device.name) == DeviceNameKind::Ordinary)
      candidates.push_back(device);
  }
  if (candidates.empty()) return std::nullopt;
  // The order of `preferred` decides, not that of the devices. Matching is against the candidates,
  // so a remembered device that is excluded or not ordinary is passed over.
  for (const InputRef& wanted : preferred) {
    if (auto found = find_matching_device(wanted, candidates); found.device) return found.device;
  }
  for (const InputRef& candidate : candidates) {
    if (has_word(candidate.name, kMicWords)) return candidate;
  }
  return candidates.front();
}

}  // namespace orvella
