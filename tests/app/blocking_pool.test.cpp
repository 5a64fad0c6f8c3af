#include "app/blocking_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "live_threads.h"

namespace tarnwick::app {
namespace {

TEST(BlockingPool, ANewJobNeverWaitsForABusyOne) {
  BlockingPool pool;
  std::promise<void> release_first;
  std::shared_future<void> first_may_end = release_first.get_future().share();
  std::promise<void> second_ran;

  pool.submit([first_may_end] { first_may_end.wait(); });
  pool.submit([&] { second_ran.set_value(); });
  // The second job finishes while the first still blocks; a pool that queued it behind the
  // first would never get here.
  second_ran.get_future().wait();
  release_first.set_value();
}

TEST(BlockingPool, RunsEveryJobAndWaitsForThemOnDestruction) {
  std::atomic<int> done{0};
  {
    BlockingPool pool(std::chrono::milliseconds(5));
    for (int i = 0; i < 200; ++i) pool.submit([&] { done.fetch_add(1); });
  }
  EXPECT_EQ(done.load(), 200);
}

TEST(BlockingPool, AJobSubmittedAfterIdleThreadsExpiredStillRuns) {
  // A pool that counted an expired thread as idle would hand the job to nobody.
  BlockingPool pool(std::chrono::milliseconds(10));
  for (int round = 0; round < 3; ++round) {
    std::promise<void> ran;
    pool.submit([&] { ran.set_value(); });
    ASSERT_EQ(ran.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready) << "round " << round;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
}

TEST(BlockingPool, APoolWithAThreadLimitQueuesTheJobsBeyondIt) {
  std::atomic<int> done{0};
  {
    BlockingPool pool(std::chrono::seconds(10), 2);
    const std::size_t before = live_threads();
    // Every job blocks until all are submitted, so a pool without the limit has started a
    // thread for each by then (a thread holding a job is never idle).
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    for (int i = 0; i < 20; ++i) {
      pool.submit([&, released] {
        released.wait();
        done.fetch_add(1);
      });
    }
    EXPECT_LE(live_threads(), before + 2);
    release.set_value();
  }  // waits for every job
  EXPECT_EQ(done.load(), 20);
}

}  // namespace
}  // namespace tarnwick::app
