// The diagnostics text of a problem report: a pure function of one record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diag/event_log.h"
#include "diag/facts.h"
#include "diag/window_response.h"

namespace orvella {

inline constexpr std::size_t kMaxDiagBytes = 8192;

struct DiagReport {
  std::string local_time;
  std::optional<std::uint64_t> app_uptime_minutes;
  WindowResponseSummary window;
  AppStateReadout app;
  Seen<SystemSnapshot> snapshot;
  Seen<EndpointFacts> endpoint_facts;
  std::vector<ServiceSummary> services;
  Seen<HardwareFacts> hardware;
  Seen<SystemDriverFacts> system;
  Seen<DevnodeToolRun> devnode;
  std::uint64_t salt = 0;  // Drawn anew, so that fingerprints match only within one report.
};

// Of any length.
std::string format_diag_report(const DiagReport& report);

// At most kMaxDiagBytes: the install log gives way first, then the end is cut.
std::string fitted_diag_text(DiagReport report);

std::string truncate_report_8kb(std::string_view text);

}  // namespace orvella
