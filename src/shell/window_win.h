// The Win32 window behind a Window.
#pragma once

#include <atomic>
#include <vector>

#include "shell/web_view_win.h"
#include "shell/window.h"

namespace orvella::shell {

Result<Monitor> describe_monitor(HMONITOR monitor);

class WebViewWindow final : public Window, public std::enable_shared_from_this<WebViewWindow> {
 public:
  WebViewWindow(MainLoop& loop, WindowOptions options)
      : loop_(loop), options_(std::move(options)) {}

  // On the main thread. It fills in the parent and what the window's options say; the window
  // then keeps itself alive until it is destroyed.
  Result<> create(WebViewOptions view);
  void destroy();

  const std::string& label() const override { return options_.label; }

  Result<> show() override;
  Result<> hide() override;
  Result<> unminimize() override;
  Result<> set_focus() override;
  Result<> set_always_on_top(bool on) override;
  Result<> set_ignore_cursor_events(bool on) override;
  Result<> set_size(PhysicalSize size) override;
  Result<> set_position(PhysicalPosition position) override;
  Result<> close() override;
  Result<> post_to_page(std::string json) override;
  void on_event(std::function<void(WindowEvent&)> handler) override;

  Result<NativeWindow> native_handle() override;
  Result<PhysicalSize> inner_size() override;
  Result<PhysicalSize> outer_size() override;
  Result<PhysicalPosition> outer_position() override;
  Result<double> scale_factor() override;
  Result<Monitor> current_monitor() override;
  bool is_visible() const override;
  bool is_minimized() const override;

 private:
  using Action = std::function<void(HWND)>;

  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  std::optional<LRESULT> on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void on_destroyed();
  WindowEvent raise(WindowEvent::Kind kind);

  Result<> queue(Action action);
  Result<> request(Action action);
  template <class T>
  Result<T> ask(std::function<Result<T>(HWND)> question);

  MainLoop& loop_;
  WindowOptions options_;
  // Null before the window is created and after it is destroyed.
  std::atomic<HWND> handle_ = nullptr;
  // The rest belongs to the main thread.
  std::shared_ptr<WebViewWindow> alive_;
  std::shared_ptr<WebView> view_;
  std::vector<std::function<void(WindowEvent&)>> handlers_;
};

}  // namespace orvella::shell
