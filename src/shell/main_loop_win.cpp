#include "shell/main_loop_win.h"

#include "win/error.h"

namespace orvella::shell {
namespace {

constexpr UINT kRunTasks = WM_APP;

void dispatch(const MSG& message) {
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

}  // namespace

MainLoop::MainLoop(const std::wstring& window_class, MessageHandler handler)
    : handler_(std::move(handler)) {
  const WNDCLASSW description = {.lpfnWndProc = window_proc,
                                 .hInstance = GetModuleHandleW(nullptr),
                                 .lpszClassName = window_class.c_str()};
  RegisterClassW(&description);
  // Top-level, because a message-only window hears neither of Explorer's restart nor of log-off.
  window_.reset(CreateWindowExW(WS_EX_TOOLWINDOW, window_class.c_str(), L"", WS_POPUP, 0, 0, 0, 0,
                                nullptr, nullptr, description.hInstance, nullptr));
  if (!window_) panic("the event loop has no window: " + win::last_error_text());
  SetWindowLongPtrW(window(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT MainLoop::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  std::optional<LRESULT> result;
  if (auto* self = reinterpret_cast<MainLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    self->guard([&] {
      if (message == kRunTasks) return self->run_tasks();
      result = self->handler_(message, wparam, lparam);
    });
  }
  return result ? *result : DefWindowProcW(window, message, wparam, lparam);
}

void MainLoop::wake() const { PostMessageW(window(), kRunTasks, 0, 0); }

Result<> MainLoop::post(Task task) {
  const auto queue = queue_.lock();
  if (!queue->open) return fail(kLoopEnded);
  queue->tasks.push_back(std::move(task));
  // One message for any number of tasks, since Windows' queue is bounded.
  if (queue->tasks.size() == 1) wake();
  return {};
}

void MainLoop::run_tasks() {
  if (tasks_held_) return;
  tasks_held_ = true;
  const auto tasks = std::exchange(queue_.lock()->tasks, {});
  for (const Task& task : tasks) guard(task);
  tasks_held_ = false;
  if (!queue_.lock()->tasks.empty()) wake();
}

void MainLoop::guard(const std::function<void()>& body) noexcept {
  if (failure_) return;
  try {
    body();
  } catch (...) {
    if (!failure_) failure_ = caught_panic();
    // Dropping the tasks releases the threads that wait for answers.
    queue_.exchange({.open = false});
    PostQuitMessage(0);
  }
}

void MainLoop::throw_failure() const {
  if (failure_) throw *failure_;
}

bool MainLoop::pump_until(const std::function<bool()>& condition, Millis limit) {
  const Millis deadline = monotonic_now() + limit;
  while (!condition()) {
    const Millis left = deadline - monotonic_now();
    if (left <= 0ms) return false;
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      dispatch(message);
    } else if (!condition()) {
      MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
    }
    throw_failure();
  }
  return true;
}

void MainLoop::run() {
  tasks_held_ = false;
  wake();
  MSG message;
  while (!failure_ && GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message);
  throw_failure();
}

}  // namespace orvella::shell
