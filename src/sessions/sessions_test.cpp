#include "sessions/sessions.h"

#include <gtest/gtest.h>

#include "config/testing.h"

namespace orvella {
namespace {

TEST(SessionLogState, LabelsEachProgramOnce) {
  const std::vector<RecordingProgram> sessions{{"C:\\a\\Discord.exe", " "},
                                               {"obs64.exe", ""},
                                               {"c/obs32.exe", ""},
                                               {"Zoom.EXE", ""},
                                               {"", ""},
                                               {"", " Call "},
                                               {"x.exe", "CALL"}};
  EXPECT_EQ(SessionLogState().update(sessions, 0s),
            (std::vector<std::string>{"디스코드", "OBS", "Zoom.EXE", "Call"}));
}

TEST(SessionLogState, LogsSixChangesAMinuteAndCountsTheRest) {
  const TestLog log;
  SessionLogState programs;
  for (int i = 1; i <= 7; ++i)
    programs.update(std::vector<RecordingProgram>{{fmt::format("p{}", i), ""}}, 1s);
  EXPECT_TRUE(log.has("p6(1개 · 새로: p6 · 끝: p5)"));
  EXPECT_FALSE(log.has("p7"));
  programs.update({}, 61s);
  EXPECT_TRUE(log.has("없음(0개 · 끝: p7) · 그 전 1분 안에 1번 더 바뀜(줄 생략)"));
}

}  // namespace
}  // namespace orvella
