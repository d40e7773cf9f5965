#include "velkdevnode/default_mic.h"

#include <fmt/core.h>

#include "velkdevnode/devices.h"

namespace velkdevnode {
namespace {

constexpr std::chrono::seconds kRestoreWindow{3};
constexpr std::chrono::milliseconds kPause{250};
constexpr std::array kRoleNames = {"console", "multimedia", "communications"};

bool moved_to_ours(const std::optional<EndpointInfo>& saved,
                   const std::optional<EndpointInfo>& current) {
  return saved && current && !saved->id.empty() && !name_is_ours(saved->name) &&
         current->id != saved->id && name_is_ours(current->name);
}

std::string failure_text(const PolicyFailure& failure) {
  const std::string code = format_error_code(failure.code);
  if (failure.step == PolicyFailure::Step::kCreate) {
    return fmt::format("IPolicyConfig create failed ({})", code);
  }
  if (failure.step == PolicyFailure::Step::kQuery) return "IPolicyConfig not supported";
  return fmt::format("SetDefaultEndpoint refused ({})", code);
}

bool put_back(System& system, Endpoints& endpoints, const std::string& id, size_t role) {
  const auto set = endpoints.set_role_default_endpoint(id, Role(role));
  if (set) {
    system.print_line(
        fmt::format("D02: default mic [{}] switched to ours - restored", kRoleNames[role]));
  } else {
    system.print_line(fmt::format(
        "D91: default mic [{}] not restored ({}) - pick it in Settings > System > Sound > Input",
        kRoleNames[role], failure_text(set.error())));
  }
  return set.has_value();
}

}  // namespace

SavedRoleDefaults save_role_defaults(System& system) {
  const auto endpoints = system.open_endpoints();
  SavedRoleDefaults saved;
  for (size_t role = 0; role < saved.size(); ++role) {
    saved[role] = endpoints->read_role_default_endpoint(Role(role));
  }
  return saved;
}

void restore_default_mic(System& system, const SavedRoleDefaults& saved) {
  if (!saved[0] && !saved[1] && !saved[2]) {
    system.print_line("D01: no default mic before install - nothing to restore");
    return;
  }

  const auto endpoints = system.open_endpoints();
  const auto deadline = system.now() + kRestoreWindow;
  std::array<bool, kRoleNames.size()> given_up{};
  bool moved = false;
  for (;; system.sleep(kPause)) {
    for (size_t role = 0; role < saved.size(); ++role) {
      if (given_up[role]) continue;
      if (!moved_to_ours(saved[role], endpoints->read_role_default_endpoint(Role(role)))) continue;
      moved = true;
      given_up[role] = !put_back(system, *endpoints, saved[role]->id, role);
    }
    if (system.now() >= deadline) break;
  }
  if (!moved) system.print_line("D03: default mic unchanged");
}

}  // namespace velkdevnode
