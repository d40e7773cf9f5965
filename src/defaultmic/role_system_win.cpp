#include "defaultmic/role_system.h"

#include "coreaudio/default_roles.h"
#include "coreaudio/endpoints_win.h"

namespace orvella {
namespace {

class WindowsRoleSystem final : public RoleSystem {
 public:
  Result<EndpointList> list_capture_endpoints() override {
    // Keeps COM up between the two readings.
    const win::ComScope com;
    const auto endpoints = read_capture_endpoints();
    if (!endpoints) return fail("윈도우 입력 장치 목록을 읽지 못했습니다.");
    EndpointList list;
    for (const auto& endpoint : *endpoints) {
      if (!endpoint.id.empty()) list.endpoints.push_back({endpoint.id, endpoint.name});
    }
    const auto ids = read_default_capture_ids();
    for (std::size_t i = 0; i < kRoles.size(); ++i) role_ids_set(list.defaults, kRoles[i], ids[i]);
    return list;
  }

  Result<Roles> set_default_endpoint(std::string_view id, const Roles& roles) override {
    auto refused = switch_default_endpoint(id, roles);
    if (!refused) return fail("이 윈도우에서는 기본 입력 장치를 자동으로 변경할 수 없습니다.");
    return refused;
  }

  Result<Watch> watch(OnNotice on_notice) override {
    auto registration = watch_endpoints(std::move(on_notice));
    if (!registration) return fail(registration.error());
    const bool com_initialised = (*registration)->com_initialised();
    return Watch{std::move(*registration), com_initialised};
  }
};

}  // namespace

std::shared_ptr<RoleSystem> windows_role_system() { return std::make_shared<WindowsRoleSystem>(); }

}  // namespace orvella
