// Follows who holds each role from one reading to the next, and decides which changes deserve a
// banner. It has no clock and does no I/O.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "defaultmic/roles.h"

namespace orvella {

struct RoleVerdict {
  std::vector<std::string> log_lines;
  std::optional<std::string> announce;  // The device that a new banner should name.
  bool take_banner_back = false;
};

class RoleTracker {
 public:
  // Takes a reading as the starting point, without judging it.
  void apply_endpoint_snapshot(const EndpointList& list);

  // Notes a take of our own. Returns the roles whose banner must stay.
  Roles apply_watcher_change(const std::string& our_id, const Roles& changed, const Roles& refused);

  // Judges what has changed. Nothing is announced unless the feature is `active`.
  RoleVerdict settle(const EndpointList& list, bool active);

 private:
  void remember_our_ids(EndpointEntries endpoints);
  [[nodiscard]] bool is_known_our_id(std::string_view id) const;
  void note_presence(bool present, RoleVerdict& verdict);
  bool deserves_banner(const EndpointList& list, const RoleTarget& holder, bool active,
                       RoleVerdict& verdict);

  // Lower-cased. Never forgotten, so that a role is known to have been ours after we are unlisted.
  std::set<std::string> our_ids_;
  RoleIds last_seen_;
  // Windows moved these itself when our microphone went, and may move them back when it returns.
  Roles moved_while_missing_;
  Roles banner_roles_;
  bool our_mic_missing_ = false;
};

}  // namespace orvella
