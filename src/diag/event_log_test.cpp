/*
 * Tests the scan, the counting and the time parsing without a real event log. The fixture plays
 * both the log and the clock: batches are handed out in order across both queries, and each step
 * costs 200 ms of made-up time. The tests fill the batches, run scan() and look at the result and
 * at the queries that were asked.
 */
#include "diag/event_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

namespace orvella {
namespace {

constexpr char kAudioSrvRunning[] = "41007500640069006F005300720076002F0034000000";

std::string event(int id, std::string_view time, std::string_view param1,
                  std::string_view binary = "") {
  // param1 goes into the XML as it is, so a caller must write an ampersand as an entity.
  return fmt::format(
      "<Event><System><EventID Qualifiers='16384'>{}</EventID><TimeCreated "
      "SystemTime='{}.1234567Z'/></System>"
      "<EventData><Data Name='param1'>{}</Data><Data "
      "Name='param2'/><Binary>{}</Binary></EventData></Event>",
      id, time, param1, binary);
}

class EventLogTest : public testing::Test {
 protected:
  Seen<EventLogScan> scan() {
    const EventCursor next = [&] {
      // The budget of 1100 ms is checked before each step, so six steps fit: the sixth begins at
      // 1000 ms and ends at 1200.
      now += 200ms;
      // Empty and not finished, as when the log has nothing ready yet. Only the clock can end a
      // scan that gets nothing else.
      if (batches.empty()) return tl::expected<EventBatch, std::uint32_t>(EventBatch{});
      auto batch = batches.front();
      batches.pop_front();
      return batch;
    };
    return scan_event_log(
        services, [&](const std::string& xpath) { return queries.push_back(xpath), next; },
        [&] { return now; });
  }

  // Names as a Korean Windows might show them; the ampersand makes the parser undo the XML entity
  // before names are compared.
  AudioServiceRows services{{{"끝점 작성기", 4}, {"오디오 & 소리", 4}}};
  std::deque<tl::expected<EventBatch, std::uint32_t>> batches;
  std::vector<std::string> queries;
  Millis now{};
};

TEST_F(EventLogTest, CountsEachServicesEventsByKindInLocalTime) {
  batches = {EventBatch{{event(7031, "2025-02-28T10:00:00", "오디오 &amp; 소리"),
                         event(7023, "2025-03-01T10:00:00", "Spooler"), "<Event><EventID>",
                         event(7034, "2025-03-01T23:30:00", "Windows Audio", kAudioSrvRunning)},
                        true},
             EventBatch{{event(7036, "2025-03-01T23:31:00", "", kAudioSrvRunning)}, true}};
  const auto found = scan();
  // Three of the five remain: the Spooler event concerns another service, and the broken XML has
  // no readable id.
  EXPECT_EQ(found->events.size(), 3u);
  EXPECT_THAT(
      queries[1],
      testing::EndsWith("EventID=7036 and TimeCreated[timediff(@SystemTime) <= 604800000]] and "
                        "EventData[Data[@Name='param1']='끝점 작성기' or "
                        "Data[@Name='param1']='오디오 & 소리']]"));

  // Nine hours, after the odd second is rounded away.
  const auto offset =
      local_utc_offset("2025-03-02 09:05:03", *parse_time_seconds("2025-03-02T00:05:02"));
  const auto summaries = summarize_audio_services(services, found, offset);
  const ServiceEventCounts& audio = *summaries[1].event_counts;
  // One matches by its display name. The other carries the English name, which is not the one
  // displayed here, and counts through the service name in its binary data.
  EXPECT_EQ(audio.abnormal_end.count, 2u);
  // 23:30 universal time plus nine hours falls on the next day.
  EXPECT_EQ(audio.abnormal_end.newest_at, "03-02 08:30");
  // Its param1 is empty, so the binary data alone ties it to the service.
  EXPECT_EQ(audio.started.count, 1u);
  EXPECT_FALSE(audio.incomplete);
  EXPECT_EQ(summaries[0].event_counts->abnormal_end.count, 0u);
}

TEST_F(EventLogTest, AScanThatStoppedShortNeverPassesForAnEmptyLog) {
  // With no batches queued, every step is empty until the budget is spent.
  EXPECT_TRUE(scan()->incomplete);  // Out of time.

  batches = {
      EventBatch{std::vector(301, event(7031, "2025-03-01T10:00:00", "Windows Audio")), true},
      EventBatch{{}, true}};
  const auto crowded = scan();
  EXPECT_TRUE(crowded->incomplete);
  EXPECT_EQ(crowded->events.size(), 300u);

  // An error before any event is a failure, not an incomplete scan.
  batches = {tl::unexpected(13)};
  EXPECT_EQ(scan().error().text, "기록 읽기 13");

  queries.clear();
  // The apostrophe makes the second query impossible to write. Only the first is asked, and the
  // scan is incomplete even though that one was read to its end.
  services[0].display_name = "Générateur de points de terminaison d'audio";
  batches = {EventBatch{{}, true}};
  EXPECT_TRUE(scan()->incomplete);
  EXPECT_EQ(queries.size(), 1u);
}

TEST(EventTime, TakesLeapSecondsAndRefusesNonsense) {
  // Second 60 runs over into the next day, so this is midnight at the start of 1 March 2024.
  EXPECT_EQ(parse_time_seconds("2024-02-29T23:59:60Z"), 1'709'251'200);
  // A day past the end of its month is carried over: 31 February is three days after the 28th.
  EXPECT_EQ(parse_time_seconds("2023-02-31 10:00:00"), parse_time_seconds("2023-03-03 10:00:00"));
  EXPECT_FALSE(parse_time_seconds("2024-13-01T00:00:00"));
  // Each field needs its full number of digits.
  EXPECT_FALSE(parse_time_seconds("2024-01-01T00:00:0"));
}

}  // namespace
}  // namespace orvella
