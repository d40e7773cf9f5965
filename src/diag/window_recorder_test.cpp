/*
 * Tests the recorder against a simulated window and clock, and the statistics with hand-picked
 * times. No real time passes: sleeping or waiting in a ping just moves the fake clock on, so
 * minutes of recording give exact, repeatable figures.
 */
#include "diag/window_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/testing.h"

namespace orvella {
namespace {

// A window that freezes at the given times, and is gone for good after three minutes.
class FreezingWindow : public WindowProbe {
 public:
  struct Freeze {
    Millis from, until;
  };

  explicit FreezingWindow(std::vector<Freeze> freezes) : freezes_(std::move(freezes)) {}

  Lookup find_window() override { return now_ < 3min ? Lookup::Found : Lookup::Missing; }
  Millis now() override { return now_; }
  void sleep(Millis duration) override { now_ += duration; }

  // Imitates the real probe's timing: an unanswered ping uses up a second or the rest of the
  // freeze, and from 5 s on the window counts as hung and the ping returns at once.
  Ping ping() override {
    if (now_ >= 3min) return {Ping::WindowGone};
    for (const auto& [from, until] : freezes_) {
      if (now_ < from || now_ >= until) continue;
      if (now_ - from >= 5s) return {Ping::Hung};
      now_ = std::min(now_ + 1s, until);
      if (now_ < until) return {Ping::Unanswered};
    }
    return {Ping::Answered};
  }

 private:
  std::vector<Freeze> freezes_;
  Millis now_{};
};

TEST(WindowRecorder, LogsStallsSparinglyAndEndsWithTheWindow) {
  const TestLog log;
  // The first stall is logged, the second folded and summarized at 42 s, so the third has no
  // folded ones to mention.
  FreezingWindow window({{10s, 12s}, {20s, 22s}, {60s, 100s}});
  Guarded<WindowResponseStats> stats;
  window_response_recorder(window, stats);

  const std::string text = log.text();
  std::vector<std::string_view> lines;
  for (const std::string_view line : split(trim(text), '\n')) lines.push_back(line.substr(25));
  EXPECT_THAT(lines,
              testing::ElementsAre(testing::StartsWith("창 응답 기록 시작"),
                                   "창 응답 멈춤 — 2.0초 (지난 30초 1회 · 가장 긴 것 2.0초)",
                                   "창 응답 멈춤 — 앞 줄 뒤 30초 안에 1회 더(가장 긴 것 2.0초)",
                                   "창 응답 아직 멈춤 — 5초째", "창 응답 아직 멈춤 — 35초째",
                                   "창 응답 풀림 — 40.0초 멈췄음 · 윈도우 «응답 없음» 표시까지 감",
                                   "메인 창이 없어 창 응답 기록을 끝냅니다"));

  const auto summary = stats.lock()->summarize_window_response(window.now());
  EXPECT_EQ(summary.overall.over_500, 3u);
  EXPECT_EQ(summary.hung, 1u);
  EXPECT_EQ(summary.recent_stalls.front().ms, 40s);
  EXPECT_EQ(summary.note, "메인 창이 1분 넘게 없어 기록을 끝냄");
}

TEST(WindowResponseStats, TheRecentFiguresCoverHalfAnHour) {
  WindowResponseStats stats;
  // The gaps of 1130, 1240, 1375 and 100 ms round to 1250, 1250, 1500 and 250 ms.
  for (const Millis end : {0ms, 1130ms, 2370ms, 3745ms, 3845ms})
    stats.add_answer(end, {.ms = 101ms});
  // Exactly 100 ms isn't slow yet, and a millisecond over ten minutes is excluded.
  stats.add_answer(4s, {.ms = 100ms});
  stats.add_answer(5s, {.ms = 600'001ms});

  EXPECT_EQ(stats.summarize_window_response(30min).pattern, (IntervalPattern{1250ms, 2, 4}));
  // One millisecond later the pair starting at 0 is too old, which leaves three, too few for a
  // pattern.
  EXPECT_EQ(stats.summarize_window_response(30min + 1ms).pattern, std::nullopt);
  EXPECT_EQ(stats.summarize_window_response(30min - 1ms).recent.over_100, 5u);
  // Here minute 0 is 30 minutes old and drops out as a whole.
  EXPECT_EQ(stats.summarize_window_response(30min).recent.over_100, 0u);
  EXPECT_EQ(stats.overall.max_ms, 101ms);
  EXPECT_EQ(stats.excluded, 1u);
}

}  // namespace
}  // namespace orvella
