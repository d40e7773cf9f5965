#include "base/thread.h"

#include <gtest/gtest.h>

#include "base/channel.h"
#include "base/guarded.h"
#include "base/panic.h"
#include "base/scope_exit.h"

namespace orvella {
namespace {

TEST(Panic, MeetsTheHookOnceWhereverItIsCaught) {
  std::vector<Panic> seen;
  const ScopeExit restore([previous = set_panic_hook([&](const Panic& failure) {
                             seen.push_back(failure);
                           })] { set_panic_hook(previous); });

  const unsigned line = std::source_location::current().line() + 1;
  EXPECT_EQ(catch_panic([] { panic("고장"); }).error(), "고장");
  EXPECT_EQ(catch_panic([] { throw std::out_of_range("foreign"); }).error(), "foreign");
  EXPECT_EQ(catch_panic([] { throw 7; }).error(), "알 수 없는 패닉");
  EXPECT_EQ(catch_panic([] { return 7; }), 7);

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].where().line(), line);
}

TEST(Channel, APanickingSenderEndsOnlyItsThreadAndDisconnects) {
  auto [sender, receiver] = make_channel<int>();
  EXPECT_EQ(receiver.receive_within(1ms).error(), ReceiveError::TimedOut);

  ASSERT_TRUE(spawn_thread("velk-test", [held = std::move(sender)] {
    held.send(1);
    held.send(2);
    panic("expected by the test");
  }));
  EXPECT_EQ(receiver.receive(), 1);
  EXPECT_EQ(receiver.receive_within(30s), 2);
  EXPECT_EQ(receiver.receive_within(30s).error(), ReceiveError::Disconnected);
}

TEST(Channel, AGoneReceiverRefusesMessagesAndFreesThoseWaitingForReplies) {
  auto [requests, inbox] = make_channel<Sender<int>>();
  auto [reply, answer] = make_channel<int>();
  ASSERT_TRUE(requests.send(std::move(reply)));
  { const auto gone = std::move(inbox); }

  EXPECT_EQ(answer.receive_within(0ms).error(), ReceiveError::Disconnected);
  EXPECT_FALSE(requests.send(make_channel<int>().first));
}

TEST(Guarded, ABoundedWaitGivesUpOnAHeldLock) {
  Guarded<int> value(3);
  auto [sender, got_it] = make_channel<bool>();
  {
    const auto held = value.lock();
    spawn_required_thread(
        "", [&value, done = sender] { done.send(value.lock_within(10ms).has_value()); });
    EXPECT_EQ(got_it.receive(), false);
  }
  EXPECT_EQ(**value.lock_within(0ms), 3);
}

}  // namespace
}  // namespace orvella
