// Where the engine's threads, the commands and the windows meet.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/guarded.h"
#include "chain/chain.h"
#include "engine/status.h"

namespace orvella {

struct AppConfig;

// Why the worker is reconnecting.
enum class RestartReason : std::uint8_t {
  None,
  Unplugged,
  Exclusive,
  FormatChanged,
  ServiceRestart,
  OpenFailed,
};

std::string_view restart_reason_name(RestartReason reason);

struct WorkerSeat {
  std::uint64_t generation = 0;
  std::string device;
};

// gen_lock comes before every other lock here, and no two of the others are ever held together.
struct AudioState {
  // Takes over volume, mute, suppression and the gate.
  void apply_settings(const AppConfig& config);
  [[nodiscard]] BlockParams block_params() const;

  [[nodiscard]] bool is_current(std::uint64_t gen) const { return generation == gen && running; }
  // A change means that a missing device is worth another try.
  [[nodiscard]] std::uint64_t event_sum() const { return device_event_count + nudge; }

  // These test the generation under gen_lock, so that a replaced worker changes nothing. A bool
  // says whether they acted.
  void set_status_if_generation(std::uint64_t gen, std::string_view text);  // Zeroes the levels.
  void set_status_if_running(std::uint64_t gen, std::string_view text);
  bool mark_stopped_if_generation(std::uint64_t gen);
  bool set_status_device_error(std::uint64_t gen);
  void set_restart_reason(std::uint64_t gen, RestartReason value);
  void clear_restart_reason(std::uint64_t gen, RestartReason value);
  void publish_block(std::uint64_t gen, const BlockResult& block);

  void meter_reset_if_idle(std::uint64_t monitor_gen);
  void meter_peak_update(float peak);

  // The sound settings, read before each block.
  Guarded<GateParams> gate;
  Guarded<float> volume{1.0f};
  std::atomic<bool> muted = false;
  std::atomic<bool> denoise_on = true;

  // What the engine shows.
  Guarded<std::string> status{std::string(kStatusStopped)};
  std::atomic<RestartReason> reason = RestartReason::None;
  Guarded<float> in_meter;
  Guarded<float> out_meter;
  std::atomic<bool> warming = false;
  std::atomic<bool> gate_open = false;
  Guarded<std::vector<std::string>> consumers;  // Who records from the virtual microphone.

  std::mutex gen_lock;
  std::atomic<std::uint64_t> generation = 0;
  std::atomic<std::uint64_t> monitor_generation = 0;
  std::atomic<bool> running = false;
  std::atomic<bool> stopped_by_error = false;
  Guarded<std::string> engine_device;

  // Seats keep two streams from being opened on top of each other.
  Guarded<std::vector<WorkerSeat>> worker_seats;
  std::atomic<std::uint64_t> seats_held = 0;
  std::atomic<std::uint64_t> seat_generation = 0;  // Of the worker that sat down last.
  std::atomic<std::uint64_t> meter_seats = 0;
  Guarded<std::string> meter_device;
  std::atomic<bool> meter_wanted = true;  // The main window can be seen.

  std::atomic<std::uint64_t> device_event_count = 0;  // Bumped by every device notification.
  std::atomic<std::uint64_t> nudge = 0;               // Bumped when the running device is chosen.

  std::atomic<bool> vmic_seen = false;  // Listed or opened at some time.
  // The end of the last successful write, by monotonic_now().
  Guarded<std::optional<Millis>> last_vmic_write_ms;
  // -1, or Windows' error number when the last open failed.
  std::atomic<std::int64_t> vmic_open_result = -1;

  // The last of each that was logged. They outlive a worker, so that the next does not repeat it.
  Guarded<std::optional<std::int64_t>> logged_vmic_open;
  Guarded<std::string> logged_privacy;
};

inline std::string_view restart_reason_name(const AudioState& state) {
  return restart_reason_name(state.reason);
}

}  // namespace orvella
