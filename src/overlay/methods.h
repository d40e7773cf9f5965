// The ways to create the indicator's window, and where it goes. Some Windows set-ups refuse some
// of the ways, so VELK_OVERLAY can choose one, or have them all tried.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "overlay/desktop.h"
#include "shell/window.h"

namespace orvella {

inline constexpr char kOverlayVariable[] = "VELK_OVERLAY";
inline constexpr char kHostingVariable[] = "VELK_WEBVIEW_HOSTING";
inline constexpr shell::LogicalSize kOverlaySize{130, 34};

struct OverlayMethod {
  int number;
  std::string_view symbol;
  std::string_view description;
  bool transparent = false;
  bool always_on_top = false;
  bool raised_after_build = false;
};

inline constexpr std::array<OverlayMethod, 7> kOverlayMethods{{
    {1, "①", "투명O·항상위O", true, true},
    {2, "②", "투명O·항상위X", true, false},
    {3, "③", "투명X·항상위O", false, true},
    {4, "④", "투명X·항상위X", false, false},
    {5, "⑤", "②로 만든 뒤 맨 위로 올림", true, false, true},
    {6, "⑥", "호스팅 모드 켜고 ① 투명O·항상위O", true, true},
    {7, "⑦", "순수 Win32 창"},
}};

// For a value of VELK_OVERLAY: one of the first four, or else the usual fifth.
const OverlayMethod& choose_overlay_method(std::string_view value);

shell::WindowOptions overlay_window_options(const OverlayMethod& method);

// Of the whole monitor rather than its work area, as a game covers the taskbar.
shell::PhysicalRect overlay_target(const shell::Monitor& monitor);

void set_overlay_rect(shell::Window& window, const shell::PhysicalRect& rect);
void place_overlay_top_right(shell::Window& window);
Result<> raise_overlay_topmost(Desktop& desktop, shell::Window& window, bool show);

// "받음", "못 받음" or why it is not known.
std::string uiaccess_text(const Result<bool>& granted);

}  // namespace orvella
