#include "main/launch.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace orvella {
namespace {

TEST(Launch, FindsTheTestHookValue) {
  const std::pair<std::vector<std::string>, std::optional<std::string>> cases[] = {
      {{"app", "--test-cmd=settings"}, "settings"},
      {{"app", "--test-cmd", "open_guide:help"}, "open_guide:help"},
      {{"app", "--test-cmd=", "--test-cmd=later"}, "later"},
      {{"app", "--test-cmd", "", "--test-cmd=later"}, std::nullopt},
      {{"app", "--test-cmd"}, std::nullopt},
      {{"app", "--test-cmdx=1"}, std::nullopt},
  };
  for (const auto& [arguments, value] : cases) {
    EXPECT_EQ(test_hook_value(arguments), value) << arguments[1];
  }
}

TEST(Launch, TheFirstMatchingRuleDecidesTheHostingMode) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"", "", false},        {"on", "", true},           {"ON", "", false},
      {"on", "probe", false}, {"", "probe-visual", true}, {"off", "probe-visual", false},
  };
  for (const auto& [hosting, overlay, on] : cases) {
    EXPECT_EQ(judge_hosting_mode(hosting, overlay).window_to_visual, on) << hosting << overlay;
  }
}

}  // namespace
}  // namespace orvella
