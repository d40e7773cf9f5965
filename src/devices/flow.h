// Which microphone the engine runs on, and when the user is told or asked. Nothing here acts or
// reads a clock: the rules change the state and return what is to be done, in order.
#pragma once

#include <fmt/core.h>

#include <variant>

#include "base/clock.h"
#include "devices/flow_status.h"
#include "devices/inputs.h"
#include "devices/names.h"

namespace orvella {

inline constexpr std::chrono::seconds kQuietPeriod =
    3s;  // After the start, devices are still arriving.
inline constexpr std::chrono::seconds kMissingLimit = 3s;  // A quicker replug changes nothing.
inline constexpr std::chrono::seconds kSavedGrace = 2s;  // The saved device may follow another one.
inline constexpr std::chrono::seconds kAskDelay = 2s;

struct EngineSwitch {
  std::string name;
};
struct SaveInput {
  InputRef input;
};
struct PublishStatus {
  InputFlowStatus status;
};
struct DeviceLog {
  std::string text;
};
using DeviceAction = std::variant<EngineSwitch, SaveInput, PublishStatus, DeviceLog>;
using DeviceActions = std::vector<DeviceAction>;

template <class... Args>
void add_log(DeviceActions& actions, fmt::format_string<Args...> text, Args&&... args) {
  actions.emplace_back(DeviceLog{fmt::format(text, std::forward<Args>(args)...)});
}

struct SeenDevice {
  std::string key;
  Millis since{};  // When the question timer was armed.
  Millis changed_at{};
  bool due = false;  // The question timer runs.
  bool present = true;
  bool declined = false;
  bool ask_again = false;    // Its question never got an answer.
  bool was_due = false;      // It left while its timer ran.
  bool temp_return = false;  // It came back while a temporary device ran.
};

enum class AskKind : std::uint8_t { Return, New };

struct PendingAsk {
  InputRef device;
  std::uint64_t id;
  AskKind kind;
};
struct DeferredAsk {
  Millis since;
  std::string key;
};

struct FlowNotice {
  enum class Kind { NoDevice, Switched };

  Kind kind;
  std::string from;  // The device that was lost; empty when nothing is connected at all.
  std::string to;

  bool operator==(const FlowNotice&) const = default;
};

struct InputFlowState {
  explicit InputFlowState(const AppConfig& config)
      : saved{config.input_device, config.input_device_id, config.input_device_container},
        recent(config.recent_inputs) {}

  InputRef saved;
  std::vector<InputRef> recent;
  std::vector<SeenDevice> seen;
  std::vector<InputRef> devices;
  std::vector<std::string> lookalikes;  // Resemble the saved device, but were seen beside it.
  std::optional<InputRef> running;
  std::optional<Millis> quiet_until;
  std::optional<Millis> running_missing_since;
  std::optional<Millis> grace_since;
  std::optional<PendingAsk> ask;
  std::optional<DeferredAsk> deferred;
  std::optional<FlowNotice> notice;
  std::optional<InputFlowStatus> last_published;
  std::uint64_t notice_id = 0;
  std::uint64_t next_id = 0;
  std::uint64_t rev = 0;
  bool started = false;
  bool waiting = false;
  bool service_wait = false;  // The audio service is taken to be restarting.
  bool ours_seen = false;
  bool no_candidate = false;
};

DeviceActions begin_device_processing(InputFlowState& state, Millis now);
DeviceActions decide_input_device(InputFlowState& state, const SelectableInputs& list, Millis now);

// When the next pass must run even if Windows reports nothing.
std::optional<Millis> next_device_deadline(const InputFlowState& state);

bool is_saved_device(const InputFlowState& state, const InputRef& device);
bool is_running_device(const InputFlowState& state, const InputRef& device);
bool running_is_temporary(const InputFlowState& state);
MatchedDevice find_saved_device(const InputFlowState& state);
const InputRef* find_listed_device(const InputFlowState& state, const InputRef& device);
SeenDevice* find_seen_device(InputFlowState& state, std::string_view key);

void push_recent_input(std::vector<InputRef>& recent, const InputRef& input);
void config_set_input_device(AppConfig& config, const InputRef& input);
void flow_set_saved_input(InputFlowState& state, const InputRef& input);
void flow_set_running_input(InputFlowState& state, const InputRef& input, DeviceActions& actions);
void remove_no_device_notice(InputFlowState& state);

// With revision 0.
InputFlowStatus build_flow_status(const InputFlowState& state);
void publish_flow_status_if_changed(InputFlowState& state, DeviceActions& actions);

}  // namespace orvella
