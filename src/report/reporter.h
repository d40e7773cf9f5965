// The problem report: only what the user was last shown may be sent, and only while it is fresh.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/guarded.h"
#include "base/json_fwd.h"
#include "report/preview.h"
#include "report/upload.h"

namespace orvella {

struct SendReportReply {
  std::string text;
  std::optional<std::uint64_t> no;
  std::size_t images_total = 0;
  std::size_t images_failed = 0;
};

// Both operations block; a second of the same kind is refused rather than queued.
class Reporter {
 public:
  Reporter(ReportSources sources, ReportService service,
           std::function<Millis()> now = monotonic_now);

  Result<Json> report_preview(std::string message, std::vector<ImageIn> images);

  // The arguments are what the page holds at the moment of consent.
  Result<SendReportReply> send_report(const std::string& message,
                                      const std::vector<std::uint64_t>& image_lens);

 private:
  struct PendingPreview {
    BuiltReport report;
    Millis shown_at;
  };
  struct Accepted {
    Millis last_sent;
    std::optional<std::uint64_t> last_no;
  };
  struct Cooldown {
    Millis remaining;
    std::string refusal;
  };

  [[nodiscard]] std::optional<Cooldown> cooldown() const;

  const ReportSources sources_;
  const ReportService service_;
  const std::function<Millis()> now_;
  Guarded<std::shared_ptr<const PendingPreview>> pending_;
  Guarded<std::optional<Accepted>> accepted_;
  std::atomic<bool> previewing_ = false;
  std::atomic<bool> sending_ = false;
};

}  // namespace orvella
