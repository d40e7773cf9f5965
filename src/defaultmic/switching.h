// Taking the default roles for the virtual microphone, and giving them back. Either one succeeds
// when Windows refuses some of the roles, and fails when it refuses all.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/thread.h"
#include "defaultmic/role_system.h"

namespace orvella {

struct GrabResult {
  std::string our_id;
  Roles changed;
  Roles refused;
  RoleIds return_targets;  // Who should get each role back.
  std::string return_targets_text;
};

Result<GrabResult> grab_default_mic(RoleSystem& system, const EndpointList& list,
                                    std::string_view fallback_name, const RoleIds& remembered);

Result<GrabResult> enumerate_and_grab_default_mic(RoleSystem& system, const AppConfig& config);

// Whether the take found return targets, and other ones than those remembered.
bool has_new_return_targets(const GrabResult& grab, const RoleIds& remembered);

struct RestoreResult {
  std::vector<RoleGroup> restored;
  std::vector<RoleGroup> refused;

  [[nodiscard]] bool empty() const { return restored.empty() && refused.empty(); }
  [[nodiscard]] std::size_t restored_roles() const;
  [[nodiscard]] std::string describe() const { return describe_roles_for_log(restored, refused); }
};

// Touches only the roles that the virtual microphone holds.
Result<RestoreResult> restore_previous_default_mic(RoleSystem& system, const AppConfig& config);

// Runs `restore` on a thread of its own, since a Windows audio call can hang for good. Nothing when
// it has not answered within the limit; it is then left running.
std::optional<Result<RestoreResult>> restore_with_deadline(
    const ThreadSpawner& spawn, Millis limit, std::string label,
    std::function<Result<RestoreResult>()> restore);

}  // namespace orvella
