/*
 * Finds the events of the two audio services in the System log and counts them by kind for the
 * report. scan_event_log asks two queries in turn, one for failures and one for state changes,
 * under a single time budget, and merges their events newest first. summarize_audio_services
 * relies on that order to find the latest event of each kind. A scan cut short by time, by a limit
 * or by a name that cannot be queried is marked incomplete, so that few events are not mistaken
 * for a quiet log.
 */
#include "diag/event_log.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/text.h"

namespace orvella {
namespace {

// Less than the 1500 ms that a report waits for its queries by default, so a partial scan can
// still arrive in time.
constexpr Millis kReadingBudget = 1100ms;
constexpr std::size_t kMaxKept = 300;
constexpr std::size_t kMaxRead = 2000;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kStateChanged = 7036;

std::string time_condition() {
  // timediff counts in milliseconds: 7 days are 604,800,000.
  return fmt::format("TimeCreated[timediff(@SystemTime) <= {}]",
                     Millis(std::chrono::days(kEventLogDays)).count());
}

std::string failures_query() {
  std::vector<std::string> ids;
  for (const int id : {7009, 7011, 7023, 7024, 7031, 7034, 7043}) {
    ids.push_back(fmt::format("EventID={}", id));
  }
  // This query takes the failures of every service; those of other services are sorted out after
  // parsing.
  return fmt::format("*[System[Provider[@Name='Service Control Manager'] and ({}) and {}]]",
                     join(ids, " or "), time_condition());
}

// Nothing when a name holds a quote, which the query language cannot escape.
std::optional<std::string> state_changes_query(const AudioServiceRows& services) {
  std::vector<std::string> names;
  for (const AudioServiceFacts& service : services) {
    if (service.display_name.find_first_of("'\"") != std::string::npos) return std::nullopt;
    names.push_back(fmt::format("Data[@Name='param1']='{}'", service.display_name));
  }
  // Windows logs 7036 whenever a service changes state. Naming the services in the query keeps the
  // others from using up kMaxRead.
  return fmt::format(
      "*[System[Provider[@Name='Service Control Manager'] and EventID=7036 and {}] and "
      "EventData[{}]]",
      time_condition(), join(names, " or "));
}

bool concerns(const ServiceEvent& event, std::string_view name, std::string_view display_name) {
  // Parameters that an event lacks are empty strings, so an empty display name would match nearly
  // any event and must be ruled out.
  return (event.service && eq_ignore_ascii_case(*event.service, name)) ||
         (!display_name.empty() && std::ranges::count(event.params, display_name) > 0);
}

bool concerns_audio(const ServiceEvent& event, const AudioServiceRows& services) {
  for (std::size_t i = 0; i < services.size(); ++i) {
    // The rows are in the order of kAudioServices, so one index serves both. The English name is
    // tried as well as the one Windows displays.
    const auto [name, english] = kAudioServices[i];
    if (concerns(event, name, english) || concerns(event, name, services[i].display_name))
      return true;
  }
  return false;
}

// Adds one query's events to `kept`. Gives whether it read them all.
Seen<bool> read_query(const EventCursor& next, const AudioServiceRows& services,
                      const std::function<bool()>& out_of_time, std::vector<ServiceEvent>& kept) {
  // Counted from what is already there, so the first query's events do not eat into the second's
  // share.
  const std::size_t kept_limit = kept.size() + kMaxKept;
  std::size_t read = 0;
  while (!out_of_time()) {
    const auto batch = next();
    if (!batch) {
      // An error before any event was read fails the scan. After that, the events read so far are
      // worth keeping and the scan is only incomplete.
      if (read == 0) return not_seen(fmt::format("기록 읽기 {}", batch.error()));
      return false;
    }
    for (const std::string& xml : batch->events) {
      auto event = parse_service_event(xml);
      if (event && concerns_audio(*event, services)) kept.push_back(std::move(*event));
      // Unreadable and unrelated events count as read too, so a busy log cannot hold the loop.
      // Reaching either limit gives false even on the last event, since it is not known whether
      // more would follow.
      if (kept.size() == kept_limit || ++read == kMaxRead) return false;
    }
    // Looked at only now, because a finished batch may still carry events.
    if (batch->finished) return true;
  }
  return false;
}

EventKindCount& kind_of(const ServiceEvent& event, ServiceEventCounts& counts) {
  if (event.event_id == 7031 || event.event_id == 7034) return counts.abnormal_end;
  // 4 and 1 are Windows' codes for a running and a stopped service. A change to another state, or
  // one without a code, counts as other.
  if (event.event_id == kStateChanged && event.state_code == 4u) return counts.started;
  if (event.event_id == kStateChanged && event.state_code == 1u) return counts.stopped;
  return counts.other;
}

std::string month_to_minute_text(std::int64_t seconds) {
  // The seconds are already shifted to local time; sys_seconds only serves for the calendar
  // arithmetic.
  const std::chrono::sys_seconds time{std::chrono::seconds(seconds)};
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss clock(time - day);
  return fmt::format("{:02}-{:02} {:02}:{:02}", static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()), clock.hours().count(),
                     clock.minutes().count());
}

}  // namespace

Seen<EventLogScan> scan_event_log(const AudioServiceRows& services, const EventQuery& query,
                                  const std::function<Millis()>& now) {
  // One deadline for both queries. The failures are asked for first, so they are the last to
  // suffer when time runs short.
  const Millis deadline = now() + kReadingBudget;
  EventLogScan scan;
  for (const auto& xpath : {std::optional(failures_query()), state_changes_query(services)}) {
    if (!xpath) {
      scan.incomplete = true;
      continue;
    }
    const auto cursor = query(*xpath);
    if (!cursor) {
      // A refused query fails the whole scan, even if the first one has already given events.
      return not_seen(cursor.error() == kAccessDenied
                          ? "권한 없음"
                          : fmt::format("기록 질의 {}", cursor.error()));
    }
    const auto complete = read_query(
        *cursor, services, [&] { return now() >= deadline; }, scan.events);
    if (!complete) return tl::unexpected(complete.error());
    if (!*complete) scan.incomplete = true;
  }
  // Each query gives its own run of events; sorting merges the two.
  std::ranges::stable_sort(scan.events, std::greater(), &ServiceEvent::time);
  // Two queries may bring up to 600 events. Cutting after the sort drops the oldest.
  if (scan.events.size() > kMaxKept) {
    scan.events.resize(kMaxKept);
    scan.incomplete = true;
  }
  return scan;
}

std::int64_t local_utc_offset(std::string_view local_time, std::int64_t universal_seconds) {
  const auto local = parse_time_seconds(local_time);
  if (!local || universal_seconds < 0) return 0;
  // With 09:05:03 local and 00:05:02 universal the difference is 32,401 s, or 540.02 minutes,
  // which rounds to 540 and gives 32,400 s, nine hours.
  const std::int64_t offset =
      std::llround(static_cast<double>(*local - universal_seconds) / 60) * 60;
  // No time zone is more than 14 hours from universal time, so a larger difference is not an
  // offset.
  return std::abs(offset) > 14 * 3600 ? 0 : offset;
}

std::vector<ServiceSummary> summarize_audio_services(const Seen<AudioServiceRows>& services,
                                                     const Seen<EventLogScan>& scan,
                                                     std::int64_t utc_offset) {
  std::vector<ServiceSummary> summaries;
  for (std::size_t i = 0; i < kAudioServices.size(); ++i) {
    const AudioService& service = kAudioServices[i];
    // When the services could not be read, the English name stands in and the error becomes the
    // state, so the events are still counted.
    const AudioServiceFacts row = services
                                      ? (*services)[i]
                                      : AudioServiceFacts{std::string(service.english_display_name),
                                                          tl::unexpected(services.error())};
    const auto count = [&](const EventLogScan& seen) {
      ServiceEventCounts counts{.incomplete = seen.incomplete};
      for (const ServiceEvent& event : seen.events) {
        if (!concerns(event, service.name, row.display_name)) continue;
        EventKindCount& kind = kind_of(event, counts);
        // Events come newest first, so the first of each kind gives the latest time.
        if (kind.count++ == 0) kind.newest_at = month_to_minute_text(event.time + utc_offset);
      }
      return counts;
    };
    // map counts only if the scan succeeded; otherwise its error is passed on as the reason.
    summaries.push_back({row.display_name, row.state, scan.map(count)});
  }
  return summaries;
}

}  // namespace orvella
