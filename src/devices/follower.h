// The shared input-flow state, and the carrying out of its decisions.
#pragma once

#include <atomic>
#include <limits>
#include <memory>

#include "config/config_state.h"
#include "devices/flow.h"

namespace orvella {

inline constexpr auto kCandidatesUnknown = std::numeric_limits<std::uint64_t>::max();

struct DeviceListRetry {
  std::optional<Millis> retry_at;
  std::optional<Millis> last_failure_line_at;
  std::uint32_t failures_swallowed = 0;
};

class InputFollower {
 public:
  // The last two are called under the lock of `flow`, and must not wait.
  struct Ports {
    std::function<Result<SelectableInputs>()> list_inputs;
    std::function<Result<>(const std::string& name)> switch_engine;
    std::function<Result<>(const InputFlowStatus&)> publish;
  };

  InputFollower(std::shared_ptr<ConfigState> config, Ports ports)
      : flow(InputFlowState(config->config_snapshot())),
        config_(std::move(config)),
        ports_(std::move(ports)) {}

  // One decision pass. Gives the number of endpoints, or nothing when they could not be listed.
  std::optional<std::size_t> handle_device_change_batch(DeviceListRetry& retry, Millis now,
                                                        std::string_view reason);

  // The caller holds `flow`. Every action runs; the error is the first failure's.
  Result<> run_device_actions(const DeviceActions& actions);

  Guarded<InputFlowState> flow;
  Guarded<std::optional<InputRef>> unsaved_input;  // Taken after `flow`.
  std::atomic<std::uint64_t> input_candidate_count = kCandidatesUnknown;

 private:
  Result<> run(const DeviceAction& action);
  void unsaved_retry(const InputRef& saved, Millis now, DeviceActions& actions);

  std::shared_ptr<ConfigState> config_;
  Ports ports_;
  std::optional<Millis> last_unsaved_retry_;  // Under the lock of `flow`.
};

}  // namespace orvella
