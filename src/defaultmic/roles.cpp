#include "defaultmic/roles.h"

#include <algorithm>

#include "base/text.h"

namespace orvella {
namespace {

constexpr std::string_view kVirtualWords[] = {
    "virtual",      "가상",     "vb-audio", "voicemeeter",      "stereo mix", "스테레오 믹스",
    "what u hear",  "wave out", "loopback", "nvidia broadcast", "krisp",      "steam streaming",
    "tablet sample"};
constexpr std::string_view kHandsFreeWords[] = {"hands-free", "handsfree", "핸즈프리"};

bool has_any_word(std::string_view name, std::span<const std::string_view> words) {
  const std::string lower = to_lower(name);
  return std::ranges::any_of(words, [&](std::string_view word) { return contains(lower, word); });
}

bool is_virtual_or_loopback_name(std::string_view name) {
  return has_any_word(name, kVirtualWords);
}
bool is_hands_free_name(std::string_view name) { return has_any_word(name, kHandsFreeWords); }

auto& slot_of(auto& ids, Role role) {
  if (role == Role::Console) return ids.console;
  return role == Role::Multimedia ? ids.multimedia : ids.communications;
}

const char* role_display_name(Role role) {
  if (role == Role::Console) return "일반";
  return role == Role::Multimedia ? "멀티미디어" : "통신";
}

std::string default_mic_role_lines(std::span<const RoleGroup> groups) {
  std::vector<std::string> lines;
  for (const auto& [roles, name] : groups) {
    lines.push_back(fmt::format("{} → {}", role_display_names(roles),
                                name.empty() ? "(지금 연결 안 됨)" : name));
  }
  return join(lines, " · ");
}

}  // namespace

bool has_role(const Roles& roles, Role role) { return std::ranges::count(roles, role) > 0; }

Roles roles_without(Roles roles, const Roles& unwanted) {
  std::erase_if(roles, [&](Role role) { return has_role(unwanted, role); });
  return roles;
}

void role_ids_set(RoleIds& ids, Role role, std::optional<std::string> id) {
  if (id && is_blank(*id)) id.reset();
  slot_of(ids, role) = std::move(id);
}

std::optional<std::string> pick_role_slot(const RoleIds& ids, Role role) {
  const auto& id = slot_of(ids, role);
  return id && !is_blank(*id) ? id : std::nullopt;
}

bool is_our_device_id(EndpointEntries endpoints, std::string_view id) {
  return std::ranges::any_of(endpoints, [&](const EndpointEntry& entry) {
    return eq_ignore_ascii_case(entry.id, id) && is_our_device_name(entry.name);
  });
}

bool is_present_not_ours(EndpointEntries endpoints, std::string_view id) {
  return std::ranges::any_of(endpoints, [&](const EndpointEntry& entry) {
    return eq_ignore_ascii_case(entry.id, id) && !is_our_device_name(entry.name);
  });
}

const EndpointEntry* find_our_endpoint(EndpointEntries endpoints) {
  const auto found = std::ranges::find_if(endpoints, is_our_device_name, &EndpointEntry::name);
  return found == endpoints.end() ? nullptr : &*found;
}

std::string listed_name(EndpointEntries endpoints, std::string_view id) {
  for (const auto& entry : endpoints) {
    if (eq_ignore_ascii_case(entry.id, id)) return entry.name;
  }
  return {};
}

std::optional<std::string> pick_fallback_mic(EndpointEntries endpoints,
                                             std::string_view chosen_name) {
  const std::string_view chosen = trim(chosen_name);
  std::optional<std::string> ordinary;
  std::optional<std::string> hands_free;
  for (const auto& [id, name] : endpoints) {
    if (is_our_device_name(name)) continue;
    if (!chosen.empty() && trim(name) == chosen) return id;
    if (is_virtual_or_loopback_name(name)) continue;
    auto& first_of_its_kind = is_hands_free_name(name) ? hands_free : ordinary;
    if (!first_of_its_kind) first_of_its_kind = id;
  }
  return ordinary ? ordinary : hands_free;
}

std::vector<RolesOfId> group_roles_by_id(std::span<const RoleTarget> targets) {
  std::vector<RolesOfId> groups;
  for (const auto& target : targets) {
    const auto group = std::ranges::find_if(
        groups, [&](const RolesOfId& other) { return eq_ignore_ascii_case(other.id, target.id); });
    if (group == groups.end()) {
      groups.push_back({target.id, {target.role}});
    } else {
      group->roles.push_back(target.role);
    }
  }
  return groups;
}

std::string role_display_names(const Roles& roles) {
  std::vector<std::string> names;
  for (const Role role : roles) names.emplace_back(role_display_name(role));
  return join(names, "·");
}

std::string describe_roles_for_log(std::span<const RoleGroup> done,
                                   std::span<const RoleGroup> refused) {
  if (refused.empty()) return default_mic_role_lines(done);
  if (done.empty()) return fmt::format("거부됨: {}", default_mic_role_lines(refused));
  return fmt::format("{} · 거부됨: {}", default_mic_role_lines(done),
                     default_mic_role_lines(refused));
}

}  // namespace orvella
