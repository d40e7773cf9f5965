#include "base/wake.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvella {
namespace {

// A lost signal would cost an hour, and so the test its time limit.
TEST(Wake, NoSignalIsLostWhetherItComesBeforeOrDuringTheWait) {
  Wake wakes[2];
  std::atomic<int> turn = 0;
  const auto play = [&](int side) {
    for (int mine = side; mine < 2000; mine += 2) {
      while (turn != mine) wakes[side].wait(1h);
      ++turn;
      wakes[1 - side].signal();
    }
  };
  std::thread other(play, 1);
  play(0);
  other.join();
  Wake().wait(1ms);
}

}  // namespace
}  // namespace orvella
