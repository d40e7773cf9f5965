// A tally of device notifications by kind, for the log.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "coreaudio/endpoints.h"

namespace orvella {

class BatchCounters {
 public:
  void add(const EndpointNotice& notice);
  [[nodiscard]] std::string text() const;

 private:
  std::uint64_t added_ = 0;
  std::uint64_t removed_ = 0;
  std::array<std::uint64_t, 5> states_{};    // Active, disabled, not present, unplugged, other.
  std::array<std::uint64_t, 2> defaults_{};  // Capture, render.
};

}  // namespace orvella
