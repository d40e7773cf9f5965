/*
 * Runs the slow system queries side by side and builds the report from whatever has arrived by the
 * deadline. A query that fails or comes late leaves its reason in its own section and does not
 * hold up the others. The snapshot is kept in a cache, filled by a start-up thread or by an
 * earlier report, so later reports need not ask again. The object must be owned by a shared_ptr
 * before start_threads is called, since its threads hold on to it.
 */
#include "diag/diagnostics.h"

#include <ctime>
#include <random>

#include "config/log.h"

namespace orvella {
namespace {

std::uint64_t random_salt() {
  // One draw from random_device is an unsigned int; the distribution, whose default range is 0 to
  // the largest 64-bit value, combines draws as needed.
  std::random_device source;
  return std::uniform_int_distribution<std::uint64_t>()(source);
}

}  // namespace

// The snapshot job holds the cache itself and not this object, so a query that outlives the object
// can still store its result. Members are initialised in the order of their declaration, so cache_
// must stay declared before snapshot_.
Diagnostics::Diagnostics(DiagCollectors collectors, DiagLimits limits)
    : limits_(limits),
      snapshot_([cache = cache_, collect = std::move(collectors.snapshot)] {
        SystemSnapshot snapshot = collect();
        // Stored by the query itself, so a result that comes after its waiter has given up still
        // serves the next report.
        cache->store(snapshot);
        return snapshot;
      }),
      endpoints_(std::move(collectors.endpoints)),
      audio_services_(std::move(collectors.audio_services)),
      event_log_(std::move(collectors.event_log)),
      hardware_(std::move(collectors.hardware)),
      system_(std::move(collectors.system)),
      devnode_(std::move(collectors.devnode)),
      read_app_state_(std::move(collectors.app)),
      diag_clock_ms_(std::move(collectors.diag_clock_ms)) {}

void Diagnostics::start_threads(std::shared_ptr<WindowProbe> probe, const ThreadSpawner& spawn) {
  // Both threads share ownership, so the object and its window_stats_ live at least as long as
  // they run.
  const auto self = shared_from_this();
  const auto recorder = spawn(
      "velk-diag-watch", [self, probe] { window_response_recorder(*probe, self->window_stats_); });
  if (!recorder) {
    log_and_print("K4", "창 응답 기록 스레드를 못 만들었습니다: {}", recorder.error());
    // Left in the statistics that each report is summarised from, as no recorder will fill them.
    window_stats_.lock()->note = "창 응답을 기록하지 못함";
  }
  const auto snapshot = spawn("velk-diag-snap", [self] { self->spec_snapshot_thread(); });
  if (!snapshot) log_and_print("K4", "사양 스냅숏 스레드를 못 만들었습니다: {}", snapshot.error());
}

std::string Diagnostics::collect_diag_report() const {
  const Millis start = monotonic_now();
  const Millis deadline = start + limits_.queries;

  // All run side by side, so all the waits together cost one deadline.
  const auto cached = cache_->load();
  // With a cached snapshot nothing is started. The error is a mere placeholder that is not read,
  // because the cached value is taken below.
  const auto snapshot = cached ? not_seen(NotSeen::StillRunning) : snapshot_.start_diag_query();
  const auto endpoints = endpoints_.start_diag_query();
  const auto audio_services = audio_services_.start_diag_query();
  const auto event_log = event_log_.start_diag_query();
  const auto hardware = hardware_.start_diag_query();
  const auto system = system_.start_diag_query();
  const auto devnode = devnode_.start_diag_query();

  DiagReport report;
  report.app = read_app_state_();
  report.window = window_stats_.lock()->summarize_window_response(diag_clock_ms_());
  report.snapshot = cached ? *cached : await_snapshot(snapshot, deadline);
  const auto service_rows = wait_diag_query(audio_services, deadline);
  const auto events = wait_diag_query(event_log, deadline);
  // Taken right before the universal time it is compared with. The offset is rounded to the
  // minute, so the moment between the two readings does not matter.
  report.local_time = log_time_stamp();
  report.services = summarize_audio_services(
      service_rows, events, local_utc_offset(report.local_time, std::time(nullptr)));
  report.app_uptime_minutes = (monotonic_now() - app_started_at_) / 1min;
  report.endpoint_facts = wait_diag_query(endpoints, deadline);
  report.hardware = wait_diag_query(hardware, deadline);
  report.system = wait_diag_query(system, deadline);
  // The tool has its own, longer limit, also counted from the start and not from the end of the
  // other waits.
  report.devnode = wait_diag_query(devnode, start + limits_.devnode);
  report.salt = random_salt();
  return fitted_diag_text(std::move(report));
}

void Diagnostics::spec_snapshot_thread() const {
  sleep_for(10s);  // Out of the way of the start.
  const Millis start = monotonic_now();
  const auto query = snapshot_.start_diag_query();
  // The result is only logged here; the job has already put it in the cache. The 3 seconds bound
  // this wait, not the query.
  if (const auto snapshot = wait_diag_query(query, monotonic_now() + 3s)) {
    log_line("K4", "사양 스냅숏 — {}ms", (monotonic_now() - start).count());
  } else {
    log_and_print("K4", "사양 스냅숏 — {}", not_seen_reason(snapshot.error()));
  }
}

Seen<SystemSnapshot> Diagnostics::await_snapshot(const DiagQueryStart<SystemSnapshot>& start,
                                                 Millis deadline) const {
  // Either the query is our own and can be waited for, or it could not start for a reason that
  // waiting will not mend.
  if (start || start.error().kind != NotSeen::StillRunning) return wait_diag_query(start, deadline);
  // Someone else's query is under way, and will fill the cache.
  for (;; sleep_for(50ms)) {
    // Looked at before the deadline, so a snapshot is used even when the time is already up.
    if (const auto cached = cache_->load()) return *cached;
    if (monotonic_now() >= deadline) return not_seen(NotSeen::StillRunning);
  }
}

}  // namespace orvella
