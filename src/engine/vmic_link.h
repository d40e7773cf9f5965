// A worker's connection to the virtual microphone's driver.
#pragma once

#include "engine/engine.h"

namespace orvella {

class VmicLink {
 public:
  // `overlap`: an older worker was still seated when this one started.
  VmicLink(Engine engine, bool overlap) : engine_(std::move(engine)), overlap_(overlap) {}

  // Only the first call tries. Gives the status line to show while sound flows.
  const std::string& open();

  // Does nothing without the driver. A block that the driver refuses is lost.
  void write(ConstBlockSpan block);

 private:
  std::string failure_status(std::uint32_t error) const;

  const Engine engine_;
  const bool overlap_;
  std::optional<std::string> status_;
  std::unique_ptr<VmicDevice> device_;
};

}  // namespace orvella
