// A question to Windows that may hang. It runs on a thread of its own and is waited for only until
// a deadline; while it hangs, later ones of its kind are refused rather than piled on top of it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "base/channel.h"
#include "base/scope_exit.h"
#include "base/thread.h"
#include "diag/wording.h"

namespace orvella {

// Where the answer will arrive, or why no query was started.
template <class T>
using DiagQueryStart = Seen<Receiver<Seen<T>>>;

template <class T>
class DiagQuery {
 public:
  using Job = std::function<Seen<T>()>;

  explicit DiagQuery(Job job) : job_(std::move(job)) {}

  DiagQueryStart<T> start_diag_query(const ThreadSpawner& spawn = spawn_thread) const {
    if (busy_->exchange(true)) return not_seen(NotSeen::StillRunning);
    auto [sender, receiver] = make_channel<Seen<T>>();
    const auto started = spawn("velk-diag-q", [busy = busy_, job = job_, answer = sender] {
      const ScopeExit free_slot([&] { *busy = false; });
      answer.send(job());
    });
    if (started) return receiver;
    *busy_ = false;
    return not_seen("스레드를 못 만듦");
  }

 private:
  Job job_;
  std::shared_ptr<std::atomic<bool>> busy_ = std::make_shared<std::atomic<bool>>(false);
};

// An answer that is already there is taken even after the deadline, which is on monotonic_now.
template <class T>
Seen<T> wait_diag_query(const DiagQueryStart<T>& start, Millis deadline) {
  if (!start) return tl::unexpected(start.error());
  auto answer = start->receive_within(deadline - monotonic_now());
  if (answer) return std::move(*answer);
  if (answer.error() == ReceiveError::TimedOut) return not_seen(NotSeen::TimedOut);
  return not_seen("조회가 중간에 끝남");
}

}  // namespace orvella
