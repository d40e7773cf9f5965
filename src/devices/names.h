// What a device's name says about it, and how a remembered microphone is recognised again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/app_config.h"

namespace orvella {

// Only Ordinary devices are ever chosen automatically.
enum class DeviceNameKind : std::uint8_t { Loopback, VirtualProcessing, HandsFree, Ordinary };

enum class DeviceMatch : std::uint8_t { ById, ByContainerAndModel, ByModel, ByName, NoMatch };

struct MatchedDevice {
  std::optional<InputRef> device;
  DeviceMatch match = DeviceMatch::NoMatch;
};

// The words of the log.
std::string_view device_kind_word(DeviceNameKind kind);
std::string_view device_match_word(DeviceMatch match);

inline const std::string& input_key(const InputRef& input) {
  return input.id.empty() ? input.name : input.id;
}

inline bool same_input(const InputRef& a, const InputRef& b) {
  return a.id.empty() || b.id.empty() ? a.name == b.name : a.id == b.id;
}

// Without the text-direction controls. For showing only: identity uses the raw name.
std::string visible_name(std::string_view name);

DeviceNameKind classify_device_name_kind(std::string_view name);

// The adapter of "Endpoint (Adapter)"; any other name whole.
std::string split_device_friendly_name(std::string_view name);

// The short name, unless that would be ambiguous among `devices` or misleading.
std::string device_display_label(std::string_view name, std::span<const InputRef> devices);

// Equal for two units of a model, though Windows numbers one of them: "Mic (2- USB Audio)".
std::string device_model_key(std::string_view name);

MatchedDevice find_matching_device(const InputRef& target, std::span<const InputRef> list);

std::optional<InputRef> pick_first_run_candidate(std::span<const InputRef> devices,
                                                 std::span<const InputRef> preferred = {},
                                                 const std::optional<InputRef>& exclude = {});

}  // namespace orvella
