// The shared input-flow state, and the carrying out of its decisions and of the user's.
#pragma once

#include <atomic>
#include <limits>
#include <memory>

#include "base/json_fwd.h"
#include "config/config_state.h"
#include "devices/flow.h"

namespace orvella {

inline constexpr auto kCandidatesUnknown = std::numeric_limits<std::uint64_t>::max();

// All that following the microphones asks of the machine, the engine and the pages. Any thread may
// call them.
struct InputPorts {
  // The error is the user's sentence.
  std::function<Result<std::vector<CaptureEndpoint>>()> enumerate_capture_endpoints;
  std::function<Result<std::unique_ptr<EndpointWatch>>(std::function<void(const EndpointNotice&)>)>
      watch_endpoints;
  // These two may panic.
  std::function<void(const std::string& device)> start_engine;
  std::function<void(const std::string& device)> switch_engine;
  // Called under the lock of the flow, so it must not wait.
  std::function<Result<>(std::string_view event, const Json& payload)> emit;
};

struct DeviceListRetry {
  std::optional<Millis> retry_at;
  std::optional<Millis> last_failure_line_at;
  std::uint32_t failures_swallowed = 0;
};

class InputFollower {
 public:
  InputFollower(std::shared_ptr<ConfigState> config, InputPorts outside)
      : ports(std::move(outside)),
        flow(InputFlowState(config->config_snapshot())),
        config_(std::move(config)) {}

  [[nodiscard]] Result<SelectableInputs> list_selectable_inputs() const;

  void begin_processing(Millis now);
  // One decision pass. Gives the number of endpoints, or nothing when they could not be listed.
  std::optional<std::size_t> handle_device_change_batch(DeviceListRetry& retry, Millis now,
                                                        std::string_view reason);

  // The bodies of the pages' commands. What they changed stays when an action fails.
  Result<std::vector<std::string>> list_inputs_task() const;
  InputFlowStatus mic_flow_state_task();
  Result<> set_input_task(const std::string& name);
  Result<> mic_answer_task(std::uint64_t id, bool change);
  Result<> mic_notice_close_task(std::uint64_t id);

  void resave_on_exit(Millis elapsed);

  const InputPorts ports;
  Guarded<InputFlowState> flow;
  Guarded<std::optional<InputRef>> unsaved_input;  // Taken after `flow`.
  std::atomic<std::uint64_t> input_candidate_count = kCandidatesUnknown;

 private:
  // The caller holds `flow`. Every action runs; the error is the first failure's.
  Result<> run_device_actions(const DeviceActions& actions);
  Result<> run(const DeviceAction& action);
  Result<InputRef> resolve_choice(const std::string& name);
  void set_unsaved_input_slot(const InputRef& input, bool saved);
  void unsaved_retry(const InputRef& saved, Millis now, DeviceActions& actions);

  std::shared_ptr<ConfigState> config_;
  std::optional<Millis> last_unsaved_retry_ms_;  // Under the lock of `flow`.
};

}  // namespace orvella
