// Gathers the diagnostics text within a fixed time, whatever Windows does.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/guarded.h"
#include "diag/diag_report.h"
#include "diag/query.h"
#include "diag/window_recorder.h"

namespace orvella {

// Each of the queries may block for ever; the last two answer at once.
struct DiagCollectors {
  std::function<SystemSnapshot()> snapshot;
  DiagQuery<EndpointFacts>::Job endpoints;
  DiagQuery<AudioServiceRows>::Job audio_services;
  DiagQuery<EventLogScan>::Job event_log;
  DiagQuery<HardwareFacts>::Job hardware;
  DiagQuery<SystemDriverFacts>::Job system;
  DiagQuery<DevnodeToolRun>::Job devnode;
  std::function<AppStateReadout()> app;
  std::function<Millis()> diag_clock_ms;  // The WindowProbe's clock.
};

// Counted from the start of a collection.
struct DiagLimits {
  Millis queries = 1500ms;
  Millis devnode = 3500ms;  // The tool itself is stopped after 3 s.
};

class Diagnostics : public std::enable_shared_from_this<Diagnostics> {
 public:
  explicit Diagnostics(DiagCollectors collectors, DiagLimits limits = {});

  // Starts the window-response recorder and the start-up snapshot. Neither is required.
  void start_threads(std::shared_ptr<WindowProbe> probe, const ThreadSpawner& spawn = spawn_thread);

  // Blocks for at most the limits. Never longer than kMaxDiagBytes.
  [[nodiscard]] std::string collect_diag_report() const;

 private:
  using SnapshotCache = Guarded<std::optional<SystemSnapshot>>;

  void spec_snapshot_thread() const;
  Seen<SystemSnapshot> await_snapshot(const DiagQueryStart<SystemSnapshot>& start,
                                      Millis deadline) const;

  const DiagLimits limits_;
  const Millis app_started_at_ = monotonic_now();
  const std::shared_ptr<SnapshotCache> cache_ = std::make_shared<SnapshotCache>();
  const DiagQuery<SystemSnapshot> snapshot_;
  const DiagQuery<EndpointFacts> endpoints_;
  const DiagQuery<AudioServiceRows> audio_services_;
  const DiagQuery<EventLogScan> event_log_;
  const DiagQuery<HardwareFacts> hardware_;
  const DiagQuery<SystemDriverFacts> system_;
  const DiagQuery<DevnodeToolRun> devnode_;
  const std::function<AppStateReadout()> read_app_state_;
  const std::function<Millis()> diag_clock_ms_;
  mutable Guarded<WindowResponseStats> window_stats_;
};

}  // namespace orvella
