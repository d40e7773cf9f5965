// A verified package on disk, where nobody can change it before it has started.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace orvella {

// Destroying it unlocks and removes the file. No error text holds a path: they all reach the log.
class StagedInstaller {
 public:
  virtual ~StagedInstaller() = default;

  // Windows may ask the user for elevation first; a refusal is an error.
  virtual Result<> start() = 0;
};

Result<std::unique_ptr<StagedInstaller>> stage_installer(std::string_view package,
                                                         std::string_view arguments);

}  // namespace orvella
