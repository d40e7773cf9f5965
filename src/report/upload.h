// Posts a report and then its screenshots to the maker's report service.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "http/http.h"
#include "report/replies.h"

namespace orvella {

struct ReportService {
  std::string report_base_url;
  std::string report_access_key;  // Never logged or shown.
  HttpTransport transport;
  // Before each attempt; the screenshots count from 1.
  std::function<void(std::size_t screenshot, std::size_t total, int attempt)> on_progress;
  std::function<void(Millis)> pause = sleep_for;
};

// The error is the sentence for the user; the cause is logged.
Result<LogReply> post_report(const ReportService& service, const std::string& body);

// Gives how many were not delivered.
std::size_t post_screenshots(const ReportService& service, const LogReply& ticket,
                             const std::vector<std::string>& images);

}  // namespace orvella
