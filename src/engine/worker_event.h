// The changes that a worker's capture connection asks for. The worker applies them in order.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/audio_state.h"

namespace orvella {

inline constexpr std::string_view kEngineTag = "엔진";

namespace worker_event {

// Zeroes the levels too.
struct Status {
  std::string_view text;
};
struct StatusKeep {
  std::string_view text;
};
struct SetReason {
  RestartReason reason;
};
// Only if it is still the reason.
struct ClearReason {
  RestartReason reason;
};
struct DropStream {};
struct OpenVmic {};
struct Log {
  std::string text;
};

using Any = std::variant<Status, StatusKeep, SetReason, ClearReason, DropStream, OpenVmic, Log>;

}  // namespace worker_event

using WorkerEvent = worker_event::Any;
using WorkerEvents = std::vector<WorkerEvent>;

}  // namespace orvella
