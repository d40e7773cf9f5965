#include "shell/window_win.h"

#include <dwmapi.h>
#include <shellscalingapi.h>

#include <algorithm>

#include "base/system_win.h"
#include "win/error.h"

namespace orvella::shell {
namespace {

using Kind = WindowEvent::Kind;

constexpr wchar_t kWindowClass[] = L"Orvella.Window";
constexpr char kGone[] = "the window is gone";
constexpr UINT kInPlace = SWP_NOZORDER | SWP_NOACTIVATE;

double scale_of(UINT dpi) { return dpi / double{USER_DEFAULT_SCREEN_DPI}; }

PhysicalRect physical(const RECT& rect) {
  return {{rect.left, rect.top},
          {static_cast<std::uint32_t>(rect.right - rect.left),
           static_cast<std::uint32_t>(rect.bottom - rect.top)}};
}

Result<PhysicalRect> read_rect(HWND window, BOOL(WINAPI* get)(HWND, RECT*)) {
  RECT rect;
  if (!get(window, &rect)) return fail(win::last_error_text());
  return physical(rect);
}

SIZE size_with_frame(HWND window, PhysicalSize inner, UINT dpi) {
  RECT rect = {0, 0, static_cast<LONG>(inner.width), static_cast<LONG>(inner.height)};
  AdjustWindowRectExForDpi(&rect, GetWindowLongW(window, GWL_STYLE), FALSE,
                           GetWindowLongW(window, GWL_EXSTYLE), dpi);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void resize(HWND window, PhysicalSize inner) {
  const SIZE outer = size_with_frame(window, inner, GetDpiForWindow(window));
  WINDOWPLACEMENT placement = {.length = sizeof placement};
  if (!IsIconic(window) || !GetWindowPlacement(window, &placement)) {
    SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, kInPlace | SWP_NOMOVE);
    return;
  }
  // Restoring would undo a plain resize.
  RECT& restored = placement.rcNormalPosition;
  restored.right = restored.left + outer.cx;
  restored.bottom = restored.top + outer.cy;
  placement.showCmd = IsWindowVisible(window) ? SW_SHOWMINNOACTIVE : SW_HIDE;
  SetWindowPlacement(window, &placement);
}

void move(HWND window, PhysicalPosition to) {
  SetWindowPos(window, nullptr, to.x, to.y, 0, 0, kInPlace | SWP_NOSIZE);
}

Result<Monitor> monitor_of(HWND window) {
  return describe_monitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

// A window that is too large keeps its title bar on the screen.
void center(HWND window) {
  const auto monitor = monitor_of(window);
  const auto frame = read_rect(window, GetWindowRect);
  if (!monitor || !frame) return;
  const auto margin = [](std::uint32_t room, std::uint32_t length) {
    return static_cast<std::int32_t>(room > length ? (room - length) / 2 : 0);
  };
  const PhysicalRect& area = monitor->work_area;
  move(window, {area.position.x + margin(area.size.width, frame->size.width),
                area.position.y + margin(area.size.height, frame->size.height)});
}

// Blurring an empty region makes the compositor honour the alpha of what the window paints.
void make_transparent(HWND window) {
  const win::Owned<HRGN, DeleteObject> nothing(CreateRectRgn(0, 0, -1, -1));
  const DWM_BLURBEHIND blur = {DWM_BB_ENABLE | DWM_BB_BLURREGION, TRUE, nothing.get(), FALSE};
  DwmEnableBlurBehindWindow(window, &blur);
}

}  // namespace

Result<Monitor> describe_monitor(HMONITOR monitor) {
  MONITORINFO info = {.cbSize = sizeof info};
  if (!GetMonitorInfoW(monitor, &info)) return fail("the monitor is gone");
  UINT dpi, vertical_dpi;
  const bool has_dpi = SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi, &vertical_dpi));
  return Monitor{physical(info.rcMonitor), physical(info.rcWork), has_dpi ? scale_of(dpi) : 1};
}

Result<> WebViewWindow::create(WebViewOptions view) {
  const HINSTANCE program = GetModuleHandleW(nullptr);
  // Black has no alpha, so it is also the background of a transparent window.
  const WNDCLASSW description = {.lpfnWndProc = window_proc,
                                 .hInstance = program,
                                 .hIcon = LoadIconW(program, IDI_APPLICATION),
                                 .hCursor = LoadCursorW(nullptr, IDC_ARROW),
                                 .hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
                                 .lpszClassName = kWindowClass};
  RegisterClassW(&description);

  // No WS_CLIPCHILDREN: what lies under the web view shows through it, and must be erased too.
  const DWORD style = options_.decorations ? WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX : WS_POPUP;
  const DWORD extended = (options_.skip_taskbar ? WS_EX_TOOLWINDOW : WS_EX_APPWINDOW) |
                         (options_.focusable ? 0 : WS_EX_NOACTIVATE) |
                         (options_.always_on_top ? WS_EX_TOPMOST : 0);
  const HWND window = CreateWindowExW(extended, kWindowClass, win::wide(options_.title).c_str(),
                                      style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                      CW_USEDEFAULT, nullptr, nullptr, program, nullptr);
  if (!window) return fail("the window could not be created: {}", win::last_error_text());
  // The size depends on the monitor, which is known only now.
  resize(window, to_physical(options_.inner_size, scale_of(GetDpiForWindow(window))));
  if (options_.center) center(window);
  if (options_.transparent) make_transparent(window);

  view.parent = window;
  view.address = std::string(kPageRoot) + options_.page;
  view.transparent = options_.transparent;
  view.on_loaded = std::exchange(options_.on_page_loaded, nullptr);
  view_ = std::make_shared<WebView>(loop_, std::move(view));
  handle_ = window;
  alive_ = shared_from_this();
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  if (auto started = std::shared_ptr(view_)->start(); !started) {
    destroy();
    return started;
  }
  return options_.visible ? show() : Result<>();
}

void WebViewWindow::destroy() {
  if (const HWND window = handle_) DestroyWindow(window);
}

LRESULT WebViewWindow::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  std::optional<LRESULT> result;
  if (auto* owner = reinterpret_cast<WebViewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    const auto self = owner->alive_;
    self->loop_.guard([&] { result = self->on_message(window, message, wparam, lparam); });
  }
  return result ? *result : DefWindowProcW(window, message, wparam, lparam);
}

std::optional<LRESULT> WebViewWindow::on_message(HWND window, UINT message, WPARAM wparam,
                                                 LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      if (!raise(Kind::CloseRequested).prevent_close) destroy();
      return 0;
    case WM_DESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      on_destroyed();
      return 0;
    // Unlike WM_SHOWWINDOW, this also comes when SetWindowPos shows the window.
    case WM_WINDOWPOSCHANGED:
      view_->follow_parent();
      break;
    case WM_SIZE:
      raise(Kind::Resized);
      break;
    case WM_MOVE:
      view_->parent_moved();
      raise(Kind::Moved);
      break;
    case WM_ACTIVATE:
      raise(Kind::FocusChanged);
      break;
    case WM_SETFOCUS:
      if (options_.focusable) view_->focus();
      break;
    // The frame does not scale evenly, so Windows' own guess would change the page's size.
    case WM_GETDPISCALEDSIZE: {
      const auto client = read_rect(window, GetClientRect);
      if (!client || IsIconic(window)) break;
      const double scale = scale_of(GetDpiForWindow(window));
      const LogicalSize page = {client->size.width / scale, client->size.height / scale};
      const UINT dpi = static_cast<UINT>(wparam);
      *reinterpret_cast<SIZE*>(lparam) =
          size_with_frame(window, to_physical(page, scale_of(dpi)), dpi);
      return TRUE;
    }
    case WM_DPICHANGED: {
      const RECT& to = *reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top,
                   kInPlace);
      raise(Kind::ScaleChanged);
      return 0;
    }
  }
  return std::nullopt;
}

void WebViewWindow::on_destroyed() {
  handle_ = nullptr;
  std::exchange(view_, nullptr)->close();
  raise(Kind::Destroyed);
  handlers_.clear();
  alive_.reset();
}

WindowEvent WebViewWindow::raise(Kind kind) {
  WindowEvent event{kind};
  // A copy, because a handler may add another or destroy the window.
  for (const auto& handler : std::vector(handlers_)) handler(event);
  return event;
}

Result<> WebViewWindow::queue(Action action) {
  if (!handle_) return fail(kGone);
  return loop_.post([self = shared_from_this(), action = std::move(action)] {
    if (const HWND window = self->handle_) action(window);
  });
}

Result<> WebViewWindow::request(Action action) {
  const HWND window = handle_;
  if (!window || !loop_.on_main_thread()) return queue(std::move(action));
  action(window);
  return {};
}

template <class T>
Result<T> WebViewWindow::ask(std::function<Result<T>(HWND)> question) {
  return loop_.ask([self = shared_from_this(), question]() -> Result<T> {
    const HWND window = self->handle_;
    if (!window) return fail(kGone);
    return question(window);
  });
}

Result<> WebViewWindow::show() {
  return request([this](HWND window) {
    ShowWindow(window, options_.focusable ? SW_SHOW : SW_SHOWNOACTIVATE);
  });
}

Result<> WebViewWindow::hide() {
  return request([](HWND window) { ShowWindow(window, SW_HIDE); });
}

Result<> WebViewWindow::unminimize() {
  return request([](HWND window) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  });
}

Result<> WebViewWindow::set_focus() {
  return request([this](HWND window) {
    if (options_.focusable && IsWindowVisible(window)) SetForegroundWindow(window);
  });
}

Result<> WebViewWindow::set_always_on_top(bool on) {
  return request([on](HWND window) {
    SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  });
}

Result<> WebViewWindow::set_ignore_cursor_events(bool on) {
  return request([on](HWND window) {
    constexpr LONG kClickThrough = WS_EX_LAYERED | WS_EX_TRANSPARENT;
    const LONG style = GetWindowLongW(window, GWL_EXSTYLE);
    SetWindowLongW(window, GWL_EXSTYLE, on ? style | kClickThrough : style & ~kClickThrough);
    // A layered window is not drawn until it has attributes.
    if (on) SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
  });
}

Result<> WebViewWindow::set_size(PhysicalSize size) {
  return request([this, size](HWND window) {
    const auto least = to_physical({0, options_.min_height}, scale_of(GetDpiForWindow(window)));
    resize(window, {size.width, std::max(size.height, least.height)});
  });
}

Result<> WebViewWindow::set_position(PhysicalPosition position) {
  return request([position](HWND window) { move(window, position); });
}

Result<> WebViewWindow::close() {
  return queue([](HWND window) { SendMessageW(window, WM_CLOSE, 0, 0); });
}

Result<> WebViewWindow::post_to_page(std::string json) {
  return queue([this, json = std::move(json)](HWND) { view_->post(json); });
}

void WebViewWindow::on_event(std::function<void(WindowEvent&)> handler) {
  // Before the window exists, only its builder on the main thread can get here.
  if (loop_.on_main_thread()) return handlers_.push_back(std::move(handler));
  (void)queue([this, handler = std::move(handler)](HWND) { handlers_.push_back(handler); });
}

Result<NativeWindow> WebViewWindow::native_handle() {
  return ask<NativeWindow>([](HWND window) { return window; });
}

Result<PhysicalSize> WebViewWindow::inner_size() {
  return ask<PhysicalRect>([](HWND window) { return read_rect(window, GetClientRect); })
      .map([](const PhysicalRect& rect) { return rect.size; });
}

Result<PhysicalSize> WebViewWindow::outer_size() {
  return ask<PhysicalRect>([](HWND window) { return read_rect(window, GetWindowRect); })
      .map([](const PhysicalRect& rect) { return rect.size; });
}

Result<PhysicalPosition> WebViewWindow::outer_position() {
  return ask<PhysicalRect>([](HWND window) { return read_rect(window, GetWindowRect); })
      .map([](const PhysicalRect& rect) { return rect.position; });
}

Result<double> WebViewWindow::scale_factor() {
  return ask<double>([](HWND window) { return scale_of(GetDpiForWindow(window)); });
}

Result<Monitor> WebViewWindow::current_monitor() { return ask<Monitor>(monitor_of); }

bool WebViewWindow::is_visible() const { return IsWindowVisible(handle_); }

bool WebViewWindow::is_minimized() const { return IsIconic(handle_); }

}  // namespace orvella::shell
