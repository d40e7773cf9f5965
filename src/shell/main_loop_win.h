// The main thread: its messages, the tasks that are posted to it and the panics raised on it.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "base/channel.h"
#include "base/guarded.h"
#include "base/panic.h"
#include "base/thread.h"
#include "win/handle.h"

namespace orvella::shell {

inline constexpr char kLoopEnded[] = "the event loop has ended";

class MainLoop {
 public:
  // Nothing leaves the message to Windows.
  using MessageHandler = std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)>;

  // The calling thread becomes the main thread. The handler serves a hidden window of this class.
  MainLoop(const std::wstring& window_class, MessageHandler handler);

  [[nodiscard]] HWND window() const { return window_.get(); }
  [[nodiscard]] bool on_main_thread() const { return GetCurrentThreadId() == thread_; }

  Result<> post(Task task);

  // In place on the main thread; another thread waits for it. The question returns a Result.
  template <class Question>
  std::invoke_result_t<Question> ask(Question question) {
    if (on_main_thread()) return question();
    auto [sender, receiver] = make_channel<std::invoke_result_t<Question>>();
    (void)post([question, answers = std::move(sender)] { answers.send(question()); });
    auto answer = receiver.receive();
    if (!answer) return fail(kLoopEnded);
    return std::move(*answer);
  }

  // For code that Windows or COM calls: a panic must not unwind through them, so it is kept, ends
  // the loop and is thrown again from there.
  void guard(const std::function<void()>& body) noexcept;

  // Serves messages, but no tasks, until the condition holds. False when the limit came first.
  bool pump_until(const std::function<bool()>& condition, Millis limit);

  // Serves messages and tasks until the thread is told to quit.
  void run();

 private:
  struct Queue {
    std::deque<Task> tasks;
    bool open = true;
  };

  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void wake() const;
  void run_tasks();
  void throw_failure() const;

  const DWORD thread_ = GetCurrentThreadId();
  MessageHandler handler_;
  win::OwnedWindow window_;
  Guarded<Queue> queue_;
  // Set until the loop runs, and during a task: one that pumps messages must not start the next.
  bool tasks_held_ = true;
  std::optional<Panic> failure_;
};

}  // namespace orvella::shell
