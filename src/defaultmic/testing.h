// A Windows with a few microphones, for unit tests.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "base/json.h"
#include "config/testing.h"
#include "defaultmic/rescue.h"
#include "defaultmic/state.h"

namespace orvella {

// Each device's id is one letter, so the holders of the three roles read as a word: "AAB". V is the
// virtual microphone, and "-" is nobody.
inline RoleIds role_ids(std::string_view word) {
  RoleIds ids;
  for (std::size_t i = 0; i < kRoles.size(); ++i) {
    if (word[i] != '-') role_ids_set(ids, kRoles[i], std::string(1, word[i]));
  }
  return ids;
}

class FakeRoleSystem final : public RoleSystem {
 public:
  struct Facts {
    std::string plugged = "ABV";
    std::string holders = "AAB";
    Roles refusing;
    bool list_fails = false;
    bool has_policy = true;
    std::function<void()> on_list;
    OnNotice on_notice;
    int readings = 0;
  };

  Result<EndpointList> list_capture_endpoints() override {
    static const std::map<char, std::string> kNames{
        {'A', "Desk Mic"},   {'B', "Headset"},         {'C', "Webcam"},
        {'S', "Stereo Mix"}, {'H', "Buds Hands-Free"}, {'V', "마이크(Orvella)"}};
    if (const auto on_list = facts.load().on_list) on_list();
    const auto now = facts.lock();
    ++now->readings;
    if (now->list_fails) return fail("no list");
    EndpointList list{.defaults = role_ids(now->holders)};
    for (const char id : now->plugged) list.endpoints.push_back({{id}, kNames.at(id)});
    return list;
  }

  Result<Roles> set_default_endpoint(std::string_view id, const Roles& roles) override {
    const auto now = facts.lock();
    if (!now->has_policy) return fail("no policy");
    Roles refused;
    for (const Role role : roles) {
      if (has_role(now->refusing, role) || !contains(now->plugged, id)) {
        refused.push_back(role);
      } else {
        now->holders[static_cast<std::size_t>(role)] = id[0];
      }
    }
    return refused;
  }

  Result<Watch> watch(OnNotice on_notice) override {
    facts.lock()->on_notice = std::move(on_notice);
    return Watch{};
  }

  [[nodiscard]] std::string holders() const { return facts.load().holders; }

  Guarded<Facts> facts;
};

inline const Roles kEveryRole(kRoles.begin(), kRoles.end());

class DefaultMicFixture : public testing::Test {
 protected:
  DefaultMicFixture() { default_mic_quitting = exit_restore_done = error_exit_restore_ran = false; }

  auto facts() { return windows->facts.lock(); }

  DefaultMicState::Emitter emitter() {
    return [this](std::string_view, const Json& event) {
      *events.lock() += fmt::format("{}({})", event["kind"].get<std::string>(),
                                    event["device"].get<std::string>());
      return Result<>();
    };
  }

  // Those sent since the last call.
  std::string take_events() { return events.exchange(""); }

  void change_settings(const ConfigState::Change& change) {
    ASSERT_TRUE(settings.state->update(change));
  }

  TestLog log;
  TestSettings settings;
  const std::shared_ptr<FakeRoleSystem> windows = std::make_shared<FakeRoleSystem>();
  Guarded<std::string> events;
};

}  // namespace orvella
