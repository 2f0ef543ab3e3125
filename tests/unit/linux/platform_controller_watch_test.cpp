// The watch on the controllers' device nodes: a node that speaks wakes the loop, a paused
// watch wakes nobody, and a node that never stops talking is given up on while one that
// talks in bursts is kept.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "../../support/linux/DeviceNode.h"
#include "app/detail/ControllerWatch.h"

namespace {

using synthetic::Eventually;
using synthetic::TDeviceNode;

constexpr std::uint64_t RestMs = 2;

class ControllerWatch : public ::testing::Test {
 protected:
  std::atomic<int> Wakes{0};
  detail::TControllerWatch Watch{[this] { ++Wakes; }, RestMs};
};

TEST_F(ControllerWatch, ANodeThatSpeaksWakesTheLoopAndRaisesTheSignal) {
  TDeviceNode Node;
  EXPECT_FALSE(Watch.Watch(1, ""));
  EXPECT_FALSE(Watch.Watch(2, Node.Path() + ".absent"));
  ASSERT_TRUE(Watch.Watch(3, Node.Path()));
  EXPECT_FALSE(Watch.Watching(1));
  EXPECT_TRUE(Watch.Watching(3));

  for (int Said = 1; Said <= 3; ++Said) {
    Node.Speak();
    ASSERT_TRUE(Eventually([&] { return Wakes == Said; })) << "said " << Said << " times, woke " << Wakes;
    EXPECT_TRUE(Watch.TakeSignal());
    EXPECT_FALSE(Watch.TakeSignal());
  }
  EXPECT_TRUE(Watch.Watching(3));
  Watch.Forget(3);
  EXPECT_FALSE(Watch.Watching(3));
}

TEST_F(ControllerWatch, WhilePausedWhatANodeSaysWaitsForTheResumption) {
  TDeviceNode Node;
  ASSERT_TRUE(Watch.Watch(1, Node.Path()));
  Watch.Pause(true);
  Node.Speak();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Wakes, 0);
  EXPECT_FALSE(Watch.TakeSignal());
  Watch.Pause(false);
  EXPECT_TRUE(Eventually([&] { return Wakes == 1; }));
  EXPECT_TRUE(Watch.TakeSignal());
}

TEST_F(ControllerWatch, ANodeThatNeverStopsTalkingIsGivenUpOnOneThatPausesIsKept) {
  TDeviceNode Pausing;
  ASSERT_TRUE(Watch.Watch(1, Pausing.Path()));
  // Quiet for a while after each rest: a player's presses, however many.
  constexpr int Bursts = detail::TControllerWatch::RestsBeforeGivingUp + 5;
  for (int Burst = 1; Burst <= Bursts; ++Burst) {
    ASSERT_TRUE(Pausing.Speak());
    ASSERT_TRUE(Eventually([&] { return Wakes == Burst; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * RestMs));
  }
  EXPECT_TRUE(Watch.Watching(1));

  TDeviceNode Stream;
  ASSERT_TRUE(Watch.Watch(2, Stream.Path()));
  std::atomic<bool> Stop{false};
  std::thread Talker([&] {
    while (!Stop) {
      Stream.Speak();  // a full pipe is still a node with something to say
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  EXPECT_TRUE(Eventually([&] { return !Watch.Watching(2); }));
  Stop = true;
  Talker.join();
  EXPECT_GE(Wakes, Bursts + detail::TControllerWatch::RestsBeforeGivingUp);
  EXPECT_TRUE(Watch.Watching(1));
}

}  // namespace
