/*
 * Turns the overlay switch into a description of the window and works out where the window goes.
 * The first placement and the keeper's later moves both use overlay_target, so they agree on one
 * spot: 20 logical pixels from the right edge and 56 from the top.
 */
#include "overlay/methods.h"

#include <cmath>

#include "window/labels.h"

namespace orvella {

const OverlayMethod& choose_overlay_method(std::string_view value) {
  // "3" picks index 2. Anything but a single digit from 1 to 4, such as "12", "6" or "7", picks
  // index 4, the fifth method.
  const bool chosen = value.size() == 1 && value[0] >= '1' && value[0] <= '4';
  return kOverlayMethods[chosen ? value[0] - '1' : 4];
}

// The window is created hidden; reapply_overlay_on_top shows it once the setting is known to be
// on.
shell::WindowOptions overlay_window_options(const OverlayMethod& method) {
  return {.label = kOverlayWindow,
          .page = "overlay.html",
          .title = "ORVELLA 표시",
          .inner_size = kOverlaySize,
          .visible = false,
          .decorations = false,
          .focusable = false,
          .transparent = method.transparent,
          .always_on_top = method.always_on_top,
          .skip_taskbar = true};
}

shell::PhysicalRect overlay_target(const shell::Monitor& monitor) {
  const auto scaled = [&](double logical) {
    return static_cast<std::int32_t>(std::lround(logical * monitor.scale_factor));
  };
  const shell::PhysicalSize size = shell::to_physical(kOverlaySize, monitor.scale_factor);
  const auto& [corner, extent] = monitor.bounds;
  // At scale 1.5 on a 1920 pixel wide monitor at (0, 0), the right edge is 1920 - 30 = 1890 and
  // the size 195 by 51, which puts the corner at (1695, 84). The sum is signed because a monitor
  // left of the main one has a negative corner.
  const std::int32_t right = corner.x + static_cast<std::int32_t>(extent.width) - scaled(20);
  return {{right - static_cast<std::int32_t>(size.width), corner.y + scaled(56)}, size};
}

void set_overlay_rect(shell::Window& window, const shell::PhysicalRect& rect) {
  if (window.inner_size() != rect.size) (void)window.set_size(rect.size);
  (void)window.set_position(rect.position);
}

void place_overlay_top_right(shell::Window& window) {
  if (const auto monitor = window.current_monitor())
    set_overlay_rect(window, overlay_target(*monitor));
}

Result<> raise_overlay_topmost(Desktop& desktop, shell::Window& window, bool show) {
  const auto handle = window.native_handle();
  if (!handle) return fail("표시 창 핸들을 얻지 못했습니다: {}", handle.error());
  if (const auto raised = desktop.raise_topmost(*handle, show); !raised)
    return fail("표시 창을 올리지 못했습니다: {}", raised.error());
  return {};
}

std::string uiaccess_text(const Result<bool>& granted) {
  if (!granted) return fmt::format("확인 실패: {}", granted.error());
  return *granted ? "받음" : "못 받음";
}

}  // namespace orvella
