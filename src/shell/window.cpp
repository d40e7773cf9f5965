#include "shell/window.h"

#include <algorithm>
#include <cmath>

namespace orvella::shell {

PhysicalSize to_physical(LogicalSize size, double scale_factor) {
  const auto pixels = [&](double length) {
    constexpr double kLongestSide = 32767;
    return static_cast<std::uint32_t>(
        std::lround(std::clamp(length * scale_factor, 0.0, kLongestSide)));
  };
  return {pixels(size.width), pixels(size.height)};
}

}  // namespace orvella::shell
