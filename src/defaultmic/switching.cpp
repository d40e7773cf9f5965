#include "defaultmic/switching.h"

#include "base/channel.h"
#include "config/log.h"
#include "coreaudio/guard.h"

namespace orvella {
namespace {

constexpr char kAllRefused[] = "윈도우 기본 입력 장치를 변경하지 못했습니다.";

bool holds_role(const EndpointList& list, Role role) {
  const auto id = pick_role_slot(list.defaults, role);
  return id && is_our_device_id(list.endpoints, *id);
}

// The device that holds the role now wins over the one remembered, which may be unplugged.
std::optional<std::string> return_target(const EndpointList& list, Role role,
                                         std::string_view fallback_name,
                                         const RoleIds& remembered) {
  for (const RoleIds* ids : {&list.defaults, &remembered}) {
    auto id = pick_role_slot(*ids, role);
    if (id && !is_our_device_id(list.endpoints, *id)) return id;
  }
  return pick_fallback_mic(list.endpoints, fallback_name);
}

std::string describe_return_targets(EndpointEntries endpoints, const RoleIds& ids) {
  std::vector<RoleTarget> targets;
  for (const Role role : kRoles) {
    if (const auto id = pick_role_slot(ids, role)) targets.push_back({role, *id});
  }
  std::vector<RoleGroup> groups;
  for (const auto& [id, roles] : group_roles_by_id(targets)) {
    groups.push_back({roles, listed_name(endpoints, id)});
  }
  return groups.empty() ? "(없음)" : describe_roles_for_log(groups);
}

// Any device that is connected is better than the role's own holder that is not.
std::optional<std::string> restore_target(EndpointEntries endpoints, Role role,
                                          const AppConfig& config) {
  const RoleIds& remembered = config.prev_default_mic_roles;
  auto own = pick_role_slot(remembered, role);
  if (own && is_present_not_ours(endpoints, *own)) return own;
  for (const Role other : kRoles) {
    auto id = pick_role_slot(remembered, other);
    if (id && is_present_not_ours(endpoints, *id)) return id;
  }
  if (auto fallback = pick_fallback_mic(endpoints, config.input_device)) return fallback;
  if (own && !is_our_device_id(endpoints, *own)) return own;
  return std::nullopt;
}

}  // namespace

Result<GrabResult> grab_default_mic(RoleSystem& system, const EndpointList& list,
                                    std::string_view fallback_name, const RoleIds& remembered) {
  const EndpointEntry* ours = find_our_endpoint(list.endpoints);
  if (!ours) {
    return fail("ORVELLA 입력 장치가 설치되지 않았습니다. 최신 설치 파일로 다시 설치해 주세요.");
  }
  GrabResult grab{.our_id = ours->id};
  Roles wanted;
  for (const Role role : kRoles) {
    role_ids_set(grab.return_targets, role, return_target(list, role, fallback_name, remembered));
    if (!holds_role(list, role)) wanted.push_back(role);
  }
  if (!wanted.empty()) {
    const auto refused = system.set_default_endpoint(grab.our_id, wanted);
    if (!refused) return fail(refused.error());
    grab.refused = *refused;
    grab.changed = roles_without(wanted, *refused);
    if (grab.changed.empty()) return fail(kAllRefused);
  }
  grab.return_targets_text = describe_return_targets(list.endpoints, grab.return_targets);
  return grab;
}

Result<GrabResult> enumerate_and_grab_default_mic(RoleSystem& system, const AppConfig& config) {
  const auto list = system.list_capture_endpoints();
  if (!list) return fail(list.error());
  return grab_default_mic(system, *list, config.input_device, config.prev_default_mic_roles);
}

bool has_new_return_targets(const GrabResult& grab, const RoleIds& remembered) {
  return grab.return_targets != RoleIds{} && grab.return_targets != remembered;
}

std::size_t RestoreResult::restored_roles() const {
  std::size_t count = 0;
  for (const auto& group : restored) count += group.roles.size();
  return count;
}

Result<RestoreResult> restore_previous_default_mic(RoleSystem& system, const AppConfig& config) {
  const auto list = system.list_capture_endpoints();
  if (!list) return fail(list.error());

  std::vector<RoleTarget> targets;
  for (const Role role : kRoles) {
    if (!holds_role(*list, role)) continue;
    if (const auto id = restore_target(list->endpoints, role, config))
      targets.push_back({role, *id});
  }

  RestoreResult result;
  for (const auto& [id, roles] : group_roles_by_id(targets)) {
    const auto refused = system.set_default_endpoint(id, roles);
    if (!refused) return fail(refused.error());
    const std::string name = listed_name(list->endpoints, id);
    const Roles restored = roles_without(roles, *refused);
    if (!restored.empty()) result.restored.push_back({restored, name});
    if (!refused->empty()) result.refused.push_back({*refused, name});
  }
  if (result.restored.empty() && !result.refused.empty()) {
    log_and_print("A7", "윈도우가 기본 입력 장치 되돌리기를 거부함({})", result.describe());
    return fail(kAllRefused);
  }
  return result;
}

std::optional<Result<RestoreResult>> restore_with_deadline(
    const ThreadSpawner& spawn, Millis limit, std::string label,
    std::function<Result<RestoreResult>()> restore) {
  auto [sender, answer] = make_channel<Result<RestoreResult>>();
  const auto started =
      spawn("", [sender = std::move(sender), label = std::move(label),
                 restore = std::move(restore)] { sender.send(guard_audio_call(label, restore)); });
  if (!started) return Result<RestoreResult>(fail(started.error()));
  auto outcome = answer.receive_within(limit);
  if (!outcome) return std::nullopt;
  return std::move(*outcome);
}

}  // namespace orvella
