// What the indicator needs of Windows beyond the window shell.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "shell/window.h"

namespace orvella {

struct ForegroundFacts {
  shell::NativeWindow window = nullptr;
  std::optional<std::string> executable;
  bool notifications_say_full_screen = false;
  bool covers_monitor = false;
  bool own = false;
  bool desktop = false;
  bool zoomed = false;
};

class Desktop {
 public:
  struct PlainProbe {
    std::uintptr_t handle;
    Result<> layered;
  };

  virtual ~Desktop() = default;

  virtual ForegroundFacts foreground() = 0;
  // Whether `window` lies somewhere above `other`; also true when `other` is gone.
  virtual bool is_above(shell::NativeWindow window, shell::NativeWindow other) = 0;
  // Never activates and never waits. The error is the system's text.
  virtual Result<> raise_topmost(shell::NativeWindow window, bool show) = 0;

  // For the self-test: makes and destroys a layered top-most window without a web view.
  virtual Result<PlainProbe> try_plain_window() = 0;
  virtual Result<bool> has_uiaccess() = 0;
};

std::shared_ptr<Desktop> windows_desktop();

// Whether the window in front is a game or the like, which the indicator must stay above.
bool is_fullscreen_app(const ForegroundFacts& facts);

}  // namespace orvella
