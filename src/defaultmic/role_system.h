// All that the default-input manager asks of Windows. Nothing is cached, and any thread may call.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "base/result.h"
#include "defaultmic/roles.h"

namespace orvella {

class RoleSystem {
 public:
  using OnNotice = std::function<void(const EndpointNotice&)>;

  struct Watch {
    std::unique_ptr<EndpointWatch> registration;
    bool com_initialised = false;
  };

  virtual ~RoleSystem() = default;

  virtual Result<EndpointList> list_capture_endpoints() = 0;
  // The roles that were refused.
  virtual Result<Roles> set_default_endpoint(std::string_view id, const Roles& roles) = 0;
  // Under the rules of watch_endpoints.
  virtual Result<Watch> watch(OnNotice on_notice) = 0;
};

std::shared_ptr<RoleSystem> windows_role_system();

}  // namespace orvella
