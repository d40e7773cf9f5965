/*
 * Answers the indicator's questions with Win32 calls: what is in front, whether one window lies
 * above another, and raising one without activating it. foreground() gathers its facts from
 * separate calls about one window handle, and a fact that cannot be had becomes false or empty.
 * The program's name comes from walking a process snapshot, so the last result is cached for the
 * frequent looks the keeper takes.
 */
#include "overlay/desktop.h"

#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include "base/guarded.h"
#include "base/system_win.h"
#include "base/text.h"
#include "win/error.h"
#include "win/handle.h"
#include "win/process.h"

namespace orvella {
namespace {

// From a snapshot: opening the game's process could alarm its anti-cheat.
std::optional<std::string> executable_name(DWORD process) {
  const win::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  // Process32FirstW fails unless dwSize is set beforehand.
  PROCESSENTRY32W entry{.dwSize = sizeof entry};
  for (bool more = snapshot && Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == process) return std::string(trim(win::narrow(entry.szExeFile)));
  }
  return std::nullopt;
}

// Compares with the whole monitor, taskbar included, and needs an exact match: a window one pixel
// short does not count.
bool covers_its_monitor(HWND window) {
  RECT bounds;
  MONITORINFO monitor{.cbSize = sizeof monitor};
  return GetWindowRect(window, &bounds) &&
         GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) &&
         EqualRect(&bounds, &monitor.rcMonitor);
}

bool is_desktop(HWND window) {
  wchar_t buffer[32];
  // GetClassNameW returns the length copied, or 0 on failure, which gives an empty name. A longer
  // class name is cut to 31 characters and so cannot equal either of the two.
  const std::wstring_view name(buffer, GetClassNameW(window, buffer, std::size(buffer)));
  return window == GetShellWindow() || name == L"Progman" || name == L"WorkerW";
}

class WindowsDesktop final : public Desktop {
 public:
  ForegroundFacts foreground() override {
    const HWND window = GetForegroundWindow();
    if (!window) return {};
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    QUERY_USER_NOTIFICATION_STATE state{};
    // The id stays 0 if the window vanished after GetForegroundWindow. It is then neither our own
    // nor looked up by name.
    const bool own = process == GetCurrentProcessId();
    return {
        .window = window,
        .executable = own || process == 0 ? std::nullopt : cached_executable_name(process),
        .notifications_say_full_screen =
            SUCCEEDED(SHQueryUserNotificationState(&state)) &&
            (state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN),
        .covers_monitor = covers_its_monitor(window),
        .own = own,
        .desktop = is_desktop(window),
        .zoomed = IsZoomed(window) != FALSE,
    };
  }

  // Walks from `other` towards the front until it meets `window` or the top. If 300 steps are not
  // enough, the answer is false, which the keeper takes as pushed back.
  bool is_above(shell::NativeWindow window, shell::NativeWindow other) override {
    HWND step = static_cast<HWND>(other);
    if (!IsWindow(step)) return true;
    // The order can change under the walk, so it needs an end of its own.
    for (int steps = 0; step && step != window && steps < 300; ++steps)
      step = GetWindow(step, GW_HWNDPREV);
    return step == window;
  }

  Result<> raise_topmost(shell::NativeWindow window, bool show) override {
    // The zeros for place and size below are ignored because of the first two flags. With
    // SWP_ASYNCWINDOWPOS the request is posted when another thread's input queue owns the window,
    // so success means that it was accepted, not that the window has already moved.
    const UINT flags =
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS | (show ? SWP_SHOWWINDOW : 0);
    if (SetWindowPos(static_cast<HWND>(window), HWND_TOPMOST, 0, 0, 0, 0, flags)) return {};
    return fail(win::last_error_text());
  }

  Result<PlainProbe> try_plain_window() override {
    const HMODULE module = GetModuleHandleW(nullptr);
    if (!module) return fail("모듈 핸들 {}", win::last_error_text());
    const WNDCLASSW window_class{.lpfnWndProc = DefWindowProcW,
                                 .hInstance = module,
                                 .lpszClassName = L"Orvella.OverlayProbe"};
    // The class stays registered after the first probe, so a later call fails here; creating the
    // window needs only that the class exists.
    RegisterClassW(&window_class);
    const win::OwnedWindow window(CreateWindowExW(
        WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST,
        window_class.lpszClassName, L"ORVELLA 표시(자기진단 ⑦)", WS_POPUP, 0, 0, 130, 34, nullptr,
        nullptr, module, nullptr));
    if (!window) return fail(win::last_error_text());
    // Only the handle's number goes into the result, since the window itself ends with this
    // function. A failure to set the alpha is kept in `layered`, apart from a failure to create
    // the window.
    PlainProbe probe{reinterpret_cast<std::uintptr_t>(window.get())};
    if (!SetLayeredWindowAttributes(window.get(), 0, 77, LWA_ALPHA))
      probe.layered = fail(win::last_error_text());
    return probe;
  }

  Result<bool> has_uiaccess() override { return win::token_has_uiaccess(); }

 private:
  // Holds one entry, and a name that was not found is held as well. The entry starts with process
  // 0, which foreground() never asks for, so the first real request always takes a snapshot.
  std::optional<std::string> cached_executable_name(DWORD process) {
    const auto cache = foreground_exe_cache_.lock();
    if (cache->first != process) *cache = {process, executable_name(process)};
    return cache->second;
  }

  Guarded<std::pair<DWORD, std::optional<std::string>>> foreground_exe_cache_;
};

}  // namespace

std::shared_ptr<Desktop> windows_desktop() { return std::make_shared<WindowsDesktop>(); }

}  // namespace orvella
