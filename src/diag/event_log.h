// The history of the two Windows audio services, from the System event log.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/result.h"
#include "diag/wording.h"

namespace orvella {

inline constexpr int kEventLogDays = 7;

struct AudioService {
  std::string_view name;
  std::string_view english_display_name;
};

inline constexpr std::array<AudioService, 2> kAudioServices{{
    {"AudioEndpointBuilder", "Windows Audio Endpoint Builder"},
    {"Audiosrv", "Windows Audio"},
}};

struct AudioServiceFacts {
  std::string display_name;
  Seen<std::uint32_t> state;
};

// In the order of kAudioServices.
using AudioServiceRows = std::array<AudioServiceFacts, 2>;

struct ServiceEvent {
  std::uint32_t event_id = 0;
  std::int64_t time = 0;  // Seconds since 1970, in universal time.
  std::array<std::string, 2> params;
  std::optional<std::string> service;
  std::optional<std::uint32_t> state_code;
};

// Seconds since 1970 of "2025-03-01T23:30:00" or "2025-03-01 23:30:00", in no zone.
std::optional<std::int64_t> parse_time_seconds(std::string_view text);

// Nothing when the XML has no readable id or time.
std::optional<ServiceEvent> parse_service_event(std::string_view xml);

// One step through a query's results.
struct EventBatch {
  std::vector<std::string> events;  // XML; empty for one that could not be rendered.
  bool finished = false;
};

// Both errors are Windows' error numbers.
using EventCursor = std::function<tl::expected<EventBatch, std::uint32_t>()>;
using EventQuery =
    std::function<tl::expected<EventCursor, std::uint32_t>(const std::string& xpath)>;

struct EventLogScan {
  std::vector<ServiceEvent> events;  // Newest first.
  bool incomplete = false;
};

Seen<EventLogScan> scan_event_log(const AudioServiceRows& services, const EventQuery& query,
                                  const std::function<Millis()>& now);

struct EventKindCount {
  std::uint32_t count = 0;
  std::optional<std::string> newest_at;
};

struct ServiceEventCounts {
  EventKindCount abnormal_end, started, stopped, other;
  bool incomplete = false;
};

struct ServiceSummary {
  std::string display_name;
  Seen<std::uint32_t> state;
  Seen<ServiceEventCounts> event_counts;
};

// Local time minus universal time in seconds, to the minute; 0 when that makes no sense.
std::int64_t local_utc_offset(std::string_view local_time, std::int64_t universal_seconds);

std::vector<ServiceSummary> summarize_audio_services(const Seen<AudioServiceRows>& services,
                                                     const Seen<EventLogScan>& scan,
                                                     std::int64_t utc_offset);

}  // namespace orvella
