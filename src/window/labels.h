// The labels by which the shell knows the program's windows.
#pragma once

namespace orvella {

inline constexpr char kMainWindow[] = "main";
inline constexpr char kSettingsWindow[] = "settings";
inline constexpr char kGuideWindow[] = "guide";
inline constexpr char kUpdateWindow[] = "update";
inline constexpr char kOverlayWindow[] = "overlay";

}  // namespace orvella
