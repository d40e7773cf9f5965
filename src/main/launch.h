// What the command line and the environment ask of this run.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvella {

inline constexpr char kForcedHostingVariable[] = "COREWEBVIEW2_FORCED_HOSTING_MODE";
inline constexpr char kAutostartArgument[] = "--autostart";

// The program's own path comes first.
using Arguments = std::span<const std::string>;

bool has_argument(Arguments arguments, std::string_view wanted);

// The value of --test-cmd, which presses a control of the main page from outside.
std::optional<std::string> test_hook_value(Arguments arguments);

struct OverlaySwitch {
  bool recognised;  // Then the shell's records are logged down to trace level.
  std::string log_text;
};

OverlaySwitch judge_overlay_switch(std::string_view value);

struct HostingMode {
  bool window_to_visual;
  std::string log_text;
};

// An unset variable is an empty text.
HostingMode judge_hosting_mode(std::string_view hosting, std::string_view overlay);

}  // namespace orvella
