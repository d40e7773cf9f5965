// The capture endpoints of Windows Core Audio, as plain facts. Every call asks Windows afresh, and
// any thread may make it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace orvella {

// The values are those of Windows.
enum class Role : std::uint8_t { Console, Multimedia, Communications };

inline constexpr std::array kRoles{Role::Console, Role::Multimedia, Role::Communications};

// What could not be read is empty.
struct CaptureEndpoint {
  std::string name;
  std::string id;
  std::string container;
  std::string adapter_name;
};

// Whether an endpoint's name is that of our virtual microphone.
bool is_our_device_name(std::string_view name);

// The active endpoints in Windows' order, without those whose name cannot be read. The error is
// Windows' own text.
Result<std::vector<CaptureEndpoint>> read_capture_endpoints();

struct EndpointNotice {
  enum class Kind { Added, Removed, StateChanged, DefaultChanged, PropertyChanged };

  Kind kind;
  std::string id;             // Empty when a role is left without a default.
  std::uint32_t state = 0;    // Of StateChanged: a DEVICE_STATE value.
  bool capture = false;       // Of DefaultChanged: whether it is an input's default.
  Role role = Role::Console;  // Of DefaultChanged.
};

// Notices arrive until this is destroyed, which must happen on the thread that made it.
class EndpointWatch {
 public:
  virtual ~EndpointWatch() = default;
  // For the log: whether starting COM on that thread succeeded.
  [[nodiscard]] virtual bool com_initialised() const = 0;
};

// `on_notice` runs on a thread of Windows and must only signal: it may neither wait nor call back
// into Core Audio. The error names the call that failed.
Result<std::unique_ptr<EndpointWatch>> watch_endpoints(
    std::function<void(const EndpointNotice&)> on_notice);

}  // namespace orvella
