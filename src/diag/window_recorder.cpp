/*
 * Runs the loop that watches the main window: look it up, ping it until it is gone, then look
 * again. Recorder turns pings into answer times, joining a run of unanswered ones into a single
 * wait, and puts the figures into the shared stats under their lock. Finished stalls also go to
 * StallLog, which decides whether each gets its own log line or is folded into a summary.
 */
#include "diag/window_recorder.h"

#include <algorithm>

#include "config/log.h"
#include "diag/wording.h"

namespace orvella {
namespace {

constexpr Millis kQuietSpan = 30s;
constexpr Millis kLongStall = 5s;

// Logs stalls, folding the short ones that follow a line into one summary.
class StallLog {
 public:
  // A 2 s stall ending at 12 s is logged and starts a quiet span until 42 s; another ending at 22
  // s is only counted. A stall of 5 s or more is logged even in the quiet span and takes the
  // folded ones into its line.
  void stalled(Millis end, const StallRecord& stall) {
    recent_.push_back({end, stall.ms});
    std::erase_if(recent_, [&](const Stall& old) { return end - old.end > kQuietSpan; });
    const char* hung = stall.hung ? " · 윈도우 «응답 없음» 표시까지 감" : "";

    if (stall.ms >= kLongStall) {
      log_and_print("K4", "창 응답 풀림 — {} 멈췄음{}{}", seconds_text(stall.ms), hung,
                    folded_ == 0 ? ""
                                 : fmt::format(" · 그 앞 짧은 멈춤 {}회(가장 긴 것 {})", folded_,
                                               seconds_text(longest_folded_)));
    } else if (end < quiet_until_) {
      ++folded_;
      longest_folded_ = std::max(longest_folded_, stall.ms);
      return;
    } else {
      log_and_print("K4", "창 응답 멈춤 — {} (지난 30초 {}회 · 가장 긴 것 {}){}",
                    seconds_text(stall.ms), recent_.size(),
                    seconds_text(std::ranges::max(recent_, {}, &Stall::length).length), hung);
    }
    go_quiet(end);
  }

  // Has to be called regularly, as folded stalls would otherwise stay unreported until the next
  // logged one. The summary starts a new quiet span itself.
  void summarize_if_due(Millis now) {
    if (folded_ == 0 || now < quiet_until_) return;
    log_and_print("K4", "창 응답 멈춤 — 앞 줄 뒤 30초 안에 {}회 더(가장 긴 것 {})", folded_,
                  seconds_text(longest_folded_));
    go_quiet(now);
  }

 private:
  struct Stall {
    Millis end, length;
  };

  void go_quiet(Millis now) {
    quiet_until_ = now + kQuietSpan;
    folded_ = 0;
    longest_folded_ = 0ms;
  }

  std::vector<Stall> recent_;
  Millis quiet_until_{};
  std::uint32_t folded_ = 0;
  Millis longest_folded_{};
};

class Recorder {
 public:
  Recorder(WindowProbe& probe, Guarded<WindowResponseStats>& stats)
      : probe_(probe), stats_(stats) {}

  // False when the window has been missing for too long.
  bool find_window() {
    std::optional<Millis> missing_since;
    // While the finder gives no answer, the waits grow from 2 s through 4, 8, 16 and 32 s to 60 s
    // and stay there.
    for (Millis back_off = 2s;;) {
      const auto lookup = probe_.find_window();
      if (lookup == WindowProbe::Lookup::NoAnswer) {
        probe_.sleep(back_off);
        back_off = std::min<Millis>(back_off, 30s) * 2;
      } else if (lookup == WindowProbe::Lookup::Missing) {
        // Set at the first Missing and kept through later lookups, even those without an answer.
        missing_since = missing_since.value_or(probe_.now());
        if (probe_.now() - *missing_since > 60s) return false;
        probe_.sleep(1s);
      } else {
        stats_.lock()->running = true;
        if (lookup == WindowProbe::Lookup::Found) {
          log_line("K4",
                   "창 응답 기록 시작 — 0.25초마다 메인 창에 빈 신호(1초 넘게 멈추면 [K4] 한 줄)");
        }
        return true;
      }
    }
  }

  void ping_until_gone() {
    using Ping = WindowProbe::Ping;
    // Starting as Answered lets the first failure be logged. After that, only the first of a run
    // of failures is.
    for (Ping ping{Ping::Answered}; ping.outcome != Ping::WindowGone;) {
      // Taken before the ping, so that the time spent waiting in it counts towards the answer.
      const Millis sent = probe_.now();
      const bool failed_before = ping.outcome == Ping::Failed;
      ping = probe_.ping();
      switch (ping.outcome) {
        case Ping::Answered:
          answered(sent);
          break;
        case Ping::Unanswered:
        case Ping::Hung:
          unanswered(sent, ping.outcome == Ping::Hung);
          break;
        case Ping::WindowGone:
          gone();
          break;
        case Ping::Failed:
          if (failed_before) break;
          log_and_print("K4", "빈 신호를 보내지 못했습니다(GetLastError={}) — 계속 시도합니다",
                        ping.error);
      }
      stall_log_.summarize_if_due(probe_.now());
      if (ping.outcome != Ping::Unanswered) probe_.sleep(kPingPeriod);  // That one has waited.
    }
  }

 private:
  // A run of unanswered pings, which counts as one answer when it ends.
  struct Wait {
    Millis since;
    bool hung = false;
    Millis next_line = kLongStall;
  };

  // Measures from the first unanswered ping, if there was one, or else from this ping. Pings sent
  // at 10 s and 11 s and answered at 12 s make one stall of 2 s.
  void answered(Millis sent) {
    const Millis end = probe_.now();
    const Wait wait = std::exchange(wait_, std::nullopt).value_or(Wait{sent});
    StallRecord answer{.ms = end - wait.since, .hung = wait.hung};
    // A longer wait is no stall for the log, but add_answer still gets it and counts it as
    // excluded.
    const bool stalled = answer.ms >= kStall && answer.ms <= kLongestCounted;
    if (stalled) answer.clock = log_time_stamp().substr(11);
    stats_.lock()->add_answer(end, answer);
    if (stalled) stall_log_.stalled(end, answer);
  }

  void unanswered(Millis sent, bool hung) {
    if (!wait_) wait_ = Wait{sent};
    wait_->hung |= hung;
    const Millis waited = probe_.now() - wait_->since;
    stats_.lock()->in_flight_ms = waited;
    if (waited >= wait_->next_line) {
      // With the first line due at 5 s, the next ones follow at 35 s and 65 s.
      wait_->next_line += kQuietSpan;
      log_and_print("K4", "창 응답 아직 멈춤 — {}초째", waited / 1s);
    }
  }

  // Drops an open wait without counting it, since no answer ended it.
  void gone() {
    wait_.reset();
    const auto stats = stats_.lock();
    stats->running = false;
    stats->in_flight_ms.reset();
  }

  WindowProbe& probe_;
  Guarded<WindowResponseStats>& stats_;
  StallLog stall_log_;
  std::optional<Wait> wait_;
};

}  // namespace

void window_response_recorder(WindowProbe& probe, Guarded<WindowResponseStats>& stats) {
  probe.sleep(2s);
  Recorder recorder(probe, stats);
  while (recorder.find_window()) recorder.ping_until_gone();
  log_line("K4", "메인 창이 없어 창 응답 기록을 끝냅니다");
  stats.lock()->note = "메인 창이 1분 넘게 없어 기록을 끝냄";
}

}  // namespace orvella
