/*
 * Checks how a bounded channel behaves when it is full, empty or abandoned by one side. Items
 * already queued outlive their senders, and the end is reported only once the queue is drained and
 * the last sender has left. Losing the receiver makes sends fail, and either departure wakes a
 * thread waiting on the other side.
 */
#include "hasher/bounded_channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace tarnwick::hasher {
namespace {

using namespace std::chrono_literals;

TEST(BoundedChannel, TheReceiverDrainsWhatIsQueuedAfterTheLastSenderLeft) {
  auto [sender, receiver] = make_channel<int>(2);
  // A copy counts as a sender of its own, so both must disconnect.
  Sender<int> second = sender;
  EXPECT_TRUE(sender.send(1));
  EXPECT_TRUE(second.send(2));
  sender.disconnect();
  second.disconnect();
  EXPECT_EQ(receiver.receive(), 1);
  EXPECT_EQ(receiver.receive(), 2);
  EXPECT_EQ(receiver.receive(), std::nullopt);
}

TEST(BoundedChannel, TrySendRefusesWhenFullOrUnheardAndKeepsTheItem) {
  auto [sender, receiver] = make_channel<std::unique_ptr<int>>(1);
  auto first = std::make_unique<int>(1);
  auto second = std::make_unique<int>(2);
  EXPECT_TRUE(sender.try_send(first));
  EXPECT_FALSE(sender.try_send(second));
  // try_send moves from its argument only on success; a refused item stays with the caller.
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(**receiver.try_receive(), 1);
  EXPECT_EQ(receiver.try_receive(), std::nullopt);
  { auto gone = std::move(receiver); }
  EXPECT_FALSE(sender.try_send(second));
  EXPECT_NE(second, nullptr);
}

TEST(BoundedChannel, ASenderWaitingForRoomGivesUpWhenTheReceiverGoes) {
  auto [sender, receiver] = make_channel<int>(1);
  ASSERT_TRUE(sender.send(1));
  bool accepted = true;
  // Structured bindings are captured through a reference of their own (clang 14 cannot capture them).
  std::jthread blocked([&accepted, &waiting_sender = sender] { accepted = waiting_sender.send(2); });
  { auto gone = std::move(receiver); }
  // Joining first makes it safe to read accepted. Whether send was already waiting or not, the
  // result is the same.
  blocked.join();
  EXPECT_FALSE(accepted);
}

TEST(BoundedChannel, AReceiverWaitingForAnItemEndsWhenTheLastSenderGoes) {
  auto [sender, receiver] = make_channel<int>(1);
  // Starts with a value, so the nullopt must come from receive.
  std::optional<int> got = 0;
  std::jthread waiting([&got, &waiting_receiver = receiver] { got = waiting_receiver.receive(); });
  sender.disconnect();
  waiting.join();
  EXPECT_EQ(got, std::nullopt);
}

TEST(BoundedChannel, ReceiveForTellsATimeOutFromTheEnd) {
  auto [sender, receiver] = make_channel<int>(1);
  EXPECT_EQ(receiver.receive_for(1ms).status, ReceiveStatus::timed_out);
  ASSERT_TRUE(sender.send(7));
  const Delivery<int> delivery = receiver.receive_for(1ms);
  EXPECT_EQ(delivery.status, ReceiveStatus::received);
  EXPECT_EQ(delivery.item, 7);
  sender.disconnect();
  EXPECT_EQ(receiver.receive_for(1ms).status, ReceiveStatus::disconnected);
}

}  // namespace
}  // namespace tarnwick::hasher
