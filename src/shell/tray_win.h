// The icon in the notification area. Main thread only.
#pragma once

#include <windows.h>

#include <optional>

#include "base/result.h"
#include "shell/tray.h"

namespace orvella::shell {

class Tray {
 public:
  // The owner is a top-level window that passes its messages to on_message.
  explicit Tray(HWND owner);

  // Also after a failure, the icon comes as soon as Explorer has started.
  Result<> show(TrayOptions options);
  void remove();

  void on_message(UINT message, LPARAM lparam);

 private:
  Result<> add_icon() const;
  void open_menu(const TrayOptions& options) const;

  HWND owner_;
  UINT taskbar_created_;
  std::optional<TrayOptions> options_;
};

}  // namespace orvella::shell
