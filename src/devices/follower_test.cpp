#include "devices/follower.h"

#include <gtest/gtest.h>

#include "config/testing.h"

namespace orvella {
namespace {

TEST(InputFollower, RetriesAFailedListAndAFailedSave) {
  const TestSettings settings;
  Result<SelectableInputs> list = tl::unexpected<std::string>("busy");
  InputFollower follower(settings.state, {[&] { return list; }, [](auto&) { return Result<>(); },
                                          [](auto&) { return Result<>(); }});
  begin_device_processing(*follower.flow.lock(), 0s);
  DeviceListRetry retry;
  EXPECT_FALSE(follower.handle_device_change_batch(retry, 0s, ""));
  EXPECT_EQ(retry.retry_at, 1s);

  list = SelectableInputs{{{"Mic", "m", ""}, {"Stereo Mix", "s", ""}}, 3, true};
  settings.fail_saves(true);
  for (const auto now : {1s, 2s}) follower.handle_device_change_batch(retry, now, "");
  EXPECT_FALSE(retry.retry_at);
  EXPECT_EQ(follower.input_candidate_count, 1u);
  settings.fail_saves(false);
  follower.handle_device_change_batch(retry, 61s, "");
  EXPECT_FALSE(settings.on_disk());
  follower.handle_device_change_batch(retry, 62s, "");
  EXPECT_EQ(settings.on_disk().value().input_device_id, "m");
  EXPECT_FALSE(follower.unsaved_input.load());
}

}  // namespace
}  // namespace orvella
