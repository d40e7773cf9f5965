// Questions that only the main thread can answer, asked so that a busy one cannot hang the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/channel.h"
#include "base/panic.h"
#include "base/thread.h"
#include "shell/app.h"

namespace orvella {

inline constexpr Millis kAskLimit = 3000ms;

namespace detail {

void log_asked_in_place(std::string_view question, std::string_view reason);
void log_ask_timed_out(std::string_view question, Millis limit);

}  // namespace detail

// Nothing when the answer did not come in time. The job may outlive the call, so it must own all
// that it uses.
template <class Job>
std::optional<std::invoke_result_t<Job>> ask_with_limit(const shell::App& app,
                                                        std::string_view question, Job job,
                                                        Millis limit = kAskLimit,
                                                        const ThreadSpawner& spawn = spawn_thread) {
  using Answer = std::invoke_result_t<Job>;
  if (app.on_main_thread()) return std::optional<Answer>(std::in_place, job());

  auto [sender, receiver] = make_channel<std::optional<Answer>>();
  const auto failure = std::make_shared<std::optional<Panic>>();
  const auto started = spawn("velk-ask", [job, failure, answers = sender] {
    std::optional<Answer> answer;
    try {
      answer.emplace(job());
    } catch (...) {
      failure->emplace(caught_panic());
    }
    answers.send(std::move(answer));
  });
  if (!started) {
    detail::log_asked_in_place(question, started.error());
    return std::optional<Answer>(std::in_place, job());
  }

  auto received = receiver.receive_within(limit);
  if (!received) {
    detail::log_ask_timed_out(question, limit);
    return std::nullopt;
  }
  if (*failure) throw **failure;
  return std::move(*received);
}

// Whether a window answers when asked for its inner size.
struct WindowPresence {
  enum class Kind { Present, Absent, TimedOut };

  Kind kind;
  shell::PhysicalSize size;
  // Why it is absent.
  std::string error;
  // How long an answer that never came was waited for.
  Millis waited{};

  static WindowPresence from_answer(const Result<shell::PhysicalSize>& inner_size);

  // "확인 → ...", as the log has it.
  [[nodiscard]] std::string text() const;
};

WindowPresence window_alive(const shell::App& app, const shell::WindowHandle& window);

struct MainWindowHwnd {
  enum class Kind { Found, TimedOut, Unavailable };

  Kind kind;
  shell::NativeWindow handle = nullptr;
};

MainWindowHwnd main_window_hwnd(shell::App& app);

// The height of the work area in logical pixels. It may wait for the main thread.
std::optional<std::uint32_t> primary_monitor_or_main(shell::App& app);

}  // namespace orvella
