/*
 * Tests the query slots and the collection as a whole, using real threads and short limits. One
 * query is made to hang on a channel that the test controls, while the others answer at once.
 */
#include "diag/diagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/panic.h"
#include "base/testing.h"

namespace orvella {
namespace {

using testing::HasSubstr;

TEST(DiagQuery, ItsSlotIsFreeAgainAfterAPanicOrARefusedThread) {
  const DiagQuery<int> query([]() -> int { panic("expected by the test"); });
  // A refused thread is known at the start, so a deadline already past is enough to get the
  // reason.
  EXPECT_EQ(wait_diag_query(query.start_diag_query(refuse_thread), 0ms).error().text,
            "스레드를 못 만듦");
  // If the panic left the slot taken, the second round would report an earlier query still running
  // instead.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(wait_diag_query(query.start_diag_query(), monotonic_now() + 30s).error().text,
              "조회가 중간에 끝남");
  }
}

TEST(Diagnostics, AHungQueryCostsItsDeadlineOnceAndNoOtherSection) {
  auto [release, released] = make_channel<bool>();
  const auto snapshots = std::make_shared<std::atomic<int>>();
  const Diagnostics diagnostics(
      {.snapshot = [snapshots] { return ++*snapshots, SystemSnapshot{.cpu = "the processor"}; },
       .endpoints = [hang = released] { return (void)hang.receive(), EndpointFacts{}; },
       .audio_services = [] { return AudioServiceRows{}; },
       .event_log = [] { return EventLogScan{}; },
       .hardware = [] { return HardwareFacts{}; },
       .system = [] { return SystemDriverFacts{}; },
       .devnode = [] { return DevnodeToolRun{}; },
       .app = [] { return AppStateReadout{}; },
       .diag_clock_ms = monotonic_now},
      {.queries = 20ms});
  // Each call collects a whole new report, so successive checks see successive states.
  const auto shows = [&](const char* line) {
    return testing::Value(diagnostics.collect_diag_report(), HasSubstr(line));
  };

  EXPECT_TRUE(shows("기본 입력 장치·목록 : 못 봄(시간 초과)"));
  // The first report's query is still hanging, so no second one is started and the reason differs.
  EXPECT_TRUE(shows("기본 입력 장치·목록 : 못 봄(앞 조회가 아직 안 끝남)"));
  // The snapshot may miss a limit of 20 ms, but it reaches the cache in the end.
  EXPECT_TRUE(eventually([&] { return shows("CPU : the processor"); }));
  { const auto last_sender = std::move(release); }
  EXPECT_TRUE(eventually([&] { return shows("입력 장치 목록(0개"); }));
  const int taken = *snapshots;
  EXPECT_TRUE(shows("CPU : the processor"));
  // The last report took the snapshot from the cache, so its job did not run again.
  EXPECT_EQ(*snapshots, taken);
}

}  // namespace
}  // namespace orvella
