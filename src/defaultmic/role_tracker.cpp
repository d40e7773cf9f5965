#include "defaultmic/role_tracker.h"

#include "base/text.h"

namespace orvella {

void RoleTracker::apply_endpoint_snapshot(const EndpointList& list) {
  remember_our_ids(list.endpoints);
  for (const Role role : kRoles) {
    if (const auto id = pick_role_slot(list.defaults, role)) role_ids_set(last_seen_, role, id);
  }
}

Roles RoleTracker::apply_watcher_change(const std::string& our_id, const Roles& changed,
                                        const Roles& refused) {
  our_ids_.insert(to_ascii_lower(our_id));
  for (const Role role : changed) role_ids_set(last_seen_, role, our_id);
  our_mic_missing_ = false;
  moved_while_missing_.clear();
  std::erase_if(banner_roles_, [&](Role role) { return !has_role(refused, role); });
  return banner_roles_;
}

RoleVerdict RoleTracker::settle(const EndpointList& list, bool active) {
  RoleVerdict verdict;
  remember_our_ids(list.endpoints);
  note_presence(find_our_endpoint(list.endpoints) != nullptr, verdict);

  const bool had_banner = !banner_roles_.empty();
  std::vector<RoleTarget> lost;
  for (const Role role : kRoles) {
    const auto id = pick_role_slot(list.defaults, role);
    if (!id) continue;
    if (deserves_banner(list, {role, *id}, active, verdict)) {
      if (!has_role(banner_roles_, role)) banner_roles_.push_back(role);
      lost.push_back({role, *id});
    }
    role_ids_set(last_seen_, role, id);
  }

  for (const auto& [id, roles] : group_roles_by_id(lost)) {
    const std::string name = listed_name(list.endpoints, id);
    verdict.log_lines.push_back(
        fmt::format("윈도우 기본 입력 장치가 {}(으)로 변경됨({}) — 알리기만(«원래»는 그대로)", name,
                    role_display_names(roles)));
    if (!verdict.announce) verdict.announce = name;
  }
  verdict.take_banner_back = had_banner && banner_roles_.empty();
  return verdict;
}

void RoleTracker::remember_our_ids(EndpointEntries endpoints) {
  for (const auto& [id, name] : endpoints) {
    if (is_our_device_name(name)) our_ids_.insert(to_ascii_lower(id));
  }
}

bool RoleTracker::is_known_our_id(std::string_view id) const {
  return our_ids_.contains(to_ascii_lower(id));
}

void RoleTracker::note_presence(bool present, RoleVerdict& verdict) {
  const bool missing = !present && !our_ids_.empty();
  if (missing == our_mic_missing_) return;
  our_mic_missing_ = missing;
  verdict.log_lines.emplace_back(missing ? "ORVELLA 마이크가 목록에서 사라짐 — 그사이 넘어간 "
                                           "기본은 돌아온 뒤에 본다(지금은 알리지 않음)"
                                         : "ORVELLA 마이크가 목록에 다시 나타남 — 사라진 동안 "
                                           "넘어간 역할이 아직 남의 것이면 알린다");
}

bool RoleTracker::deserves_banner(const EndpointList& list, const RoleTarget& holder, bool active,
                                  RoleVerdict& verdict) {
  const auto& [role, id] = holder;
  if (is_known_our_id(id)) {
    std::erase(moved_while_missing_, role);
    std::erase(banner_roles_, role);
    return false;
  }

  const std::string role_name = role_display_names({role});
  const std::string device = listed_name(list.endpoints, id);
  if (has_role(moved_while_missing_, role)) {
    if (our_mic_missing_) return false;
    std::erase(moved_while_missing_, role);
    if (!active) return false;
    verdict.log_lines.push_back(fmt::format(
        "{} 역할 — ORVELLA 마이크가 돌아왔는데 기본이 아직 {} — 알림", role_name, device));
    return true;
  }

  const auto previous = pick_role_slot(last_seen_, role);
  if (!active || (previous && eq_ignore_ascii_case(*previous, id))) return false;
  if (!previous || !is_known_our_id(*previous)) {
    verdict.log_lines.push_back(
        fmt::format("{} 역할 기본 입력 장치 → {} (이미 우리 것이 아니던 역할 — 알리지 않음)",
                    role_name, device));
    return false;
  }
  if (!our_mic_missing_) return true;
  moved_while_missing_.push_back(role);
  verdict.log_lines.push_back(
      fmt::format("{} 역할 — 우리 마이크가 없어 윈도우가 기본을 {}(으)로 넘김(지금은 알리지 않음 · "
                  "돌아온 뒤에도 남의 것이면 알림)",
                  role_name, device));
  return false;
}

}  // namespace orvella
