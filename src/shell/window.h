// A window that shows one of the embedded pages. Any thread may use it, also after it is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"

namespace orvella::shell {

struct LogicalSize {
  double width = 0, height = 0;
};

struct PhysicalSize {
  std::uint32_t width = 0, height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

struct PhysicalPosition {
  std::int32_t x = 0, y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};

struct PhysicalRect {
  PhysicalPosition position;
  PhysicalSize size;
};

struct Monitor {
  PhysicalRect bounds;
  PhysicalRect work_area;
  double scale_factor = 1;
};

// An HWND.
using NativeWindow = void*;

// The user can neither resize nor maximise a window.
struct WindowOptions {
  std::string label;
  // Relative to the root of the embedded pages; it may carry a query.
  std::string page;
  std::string title;
  LogicalSize inner_size;
  double min_height = 0;
  bool visible = true;
  bool center = false;
  // Without decorations there is no title bar, frame or shadow.
  bool decorations = true;
  // False: the window never takes the focus, neither when shown nor when clicked.
  bool focusable = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  // Runs on the main thread each time the page has finished loading.
  std::function<void()> on_page_loaded;
};

struct WindowEvent {
  enum class Kind { CloseRequested, Destroyed, Resized, Moved, FocusChanged, ScaleChanged };

  Kind kind;
  // A handler of CloseRequested sets it to keep the window.
  bool prevent_close = false;
};

class Window {
 public:
  virtual ~Window() = default;

  [[nodiscard]] virtual const std::string& label() const = 0;

  // Requests: carried out in place on the main thread and queued for it elsewhere. The result
  // only says whether the request was accepted.
  virtual Result<> show() = 0;
  virtual Result<> hide() = 0;
  virtual Result<> unminimize() = 0;
  virtual Result<> set_focus() = 0;
  virtual Result<> set_always_on_top(bool on) = 0;
  virtual Result<> set_ignore_cursor_events(bool on) = 0;
  // The inner size.
  virtual Result<> set_size(PhysicalSize size) = 0;
  // The corner of the frame.
  virtual Result<> set_position(PhysicalPosition position) = 0;

  // Always queued. Closing is what the close button does, and can be prevented.
  virtual Result<> close() = 0;
  virtual Result<> post_to_page(std::string json) = 0;

  // The handler runs on the main thread.
  virtual void on_event(std::function<void(WindowEvent&)> handler) = 0;

  // Questions: another thread waits, without a limit, until the main thread answers.
  virtual Result<NativeWindow> native_handle() = 0;
  virtual Result<PhysicalSize> inner_size() = 0;
  virtual Result<PhysicalSize> outer_size() = 0;
  virtual Result<PhysicalPosition> outer_position() = 0;
  virtual Result<double> scale_factor() = 0;
  virtual Result<Monitor> current_monitor() = 0;

  // These two never wait; a window that is gone is neither.
  [[nodiscard]] virtual bool is_visible() const = 0;
  [[nodiscard]] virtual bool is_minimized() const = 0;
};

using WindowHandle = std::shared_ptr<Window>;

// Rounded to the nearest pixel, and kept within what a window can be.
PhysicalSize to_physical(LogicalSize size, double scale_factor);

}  // namespace orvella::shell
