// The input flow as the pages see it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json_fwd.h"

namespace orvella {

struct InputFlowNotice {
  std::uint64_t id = 0;
  std::string kind;
  std::string text;
  bool close = false;
  bool err = false;

  bool operator==(const InputFlowNotice&) const = default;
};

struct InputFlowAsk {
  std::uint64_t id = 0;
  std::string kind;
  std::string text;
  std::string device;

  bool operator==(const InputFlowAsk&) const = default;
};

struct InputFlowStatus {
  std::uint64_t rev = 0;  // The pages drop a status older than the one they have.
  std::string running;
  bool temp = false;
  bool waiting = false;
  std::optional<InputFlowNotice> notice;
  std::optional<InputFlowAsk> ask;

  bool operator==(const InputFlowStatus&) const = default;
};

Json serialize_flow_status(const InputFlowStatus& status);

}  // namespace orvella
