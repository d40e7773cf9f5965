// The three default roles, the endpoints that can hold them, and how both are named in the log.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "coreaudio/endpoints.h"

namespace orvella {

using Roles = std::vector<Role>;

struct EndpointEntry {
  std::string id;
  std::string name;
};

using EndpointEntries = std::span<const EndpointEntry>;

struct EndpointList {
  std::vector<EndpointEntry> endpoints;  // The active ones, in Windows' order.
  RoleIds defaults;
};

struct RoleTarget {
  Role role;
  std::string id;
};

struct RolesOfId {
  std::string id;
  Roles roles;
};

struct RoleGroup {
  Roles roles;
  std::string name;  // Empty for a device that is not connected.
};

bool has_role(const Roles& roles, Role role);
Roles roles_without(Roles roles, const Roles& unwanted);

// A blank id counts as none, both ways.
void role_ids_set(RoleIds& ids, Role role, std::optional<std::string> id);
std::optional<std::string> pick_role_slot(const RoleIds& ids, Role role);

// Ids are compared without regard to ASCII case. One that is not listed is neither of these.
bool is_our_device_id(EndpointEntries endpoints, std::string_view id);
bool is_present_not_ours(EndpointEntries endpoints, std::string_view id);

// The first endpoint that is the virtual microphone, or null.
const EndpointEntry* find_our_endpoint(EndpointEntries endpoints);

// Empty when the id is not listed.
std::string listed_name(EndpointEntries endpoints, std::string_view id);

// The id of the real microphone that should get a role whose holder is not known.
std::optional<std::string> pick_fallback_mic(EndpointEntries endpoints,
                                             std::string_view chosen_name);

// In order of first appearance.
std::vector<RolesOfId> group_roles_by_id(std::span<const RoleTarget> targets);

// Joined by "·".
std::string role_display_names(const Roles& roles);

std::string describe_roles_for_log(std::span<const RoleGroup> done,
                                   std::span<const RoleGroup> refused = {});

}  // namespace orvella
