// The icon in the notification area. Its handlers run on the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orvella::shell {

struct TrayMenuItem {
  std::string id;
  std::string text;
};

struct TrayOptions {
  std::string tooltip;
  // Opened by the right button.
  std::vector<TrayMenuItem> menu;
  // On the release of the left button.
  std::function<void()> on_click;
  std::function<void(const std::string& id)> on_menu;
};

}  // namespace orvella::shell
