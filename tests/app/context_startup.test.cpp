/*
 * Pins down how the application context is built at startup: on another thread with a large stack,
 * with the result handed back to the caller. When no such thread can be created the work must not
 * run, and an exception during the build ends the process with code 101 and its message.
 */
#include "app/context_startup.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <limits>
#include <stdexcept>
#include <thread>

#include "fixture_assets.h"

namespace tarnwick::app {
namespace {

// Measures the calling thread, so it has to run inside the builder; a failed query leaves 0, which
// fails the size check.
std::size_t current_stack_size() {
  pthread_attr_t attributes;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  return size;
}

TEST(ContextStartup, BuildsOnAnotherThreadWithAnEightMebibyteStack) {
  const auto caller = std::this_thread::get_id();
  std::thread::id builder;
  std::size_t stack = 0;
  const AppContext context = build_context_or_exit([&] {
    builder = std::this_thread::get_id();
    stack = current_stack_size();
    return make_app_context(fixture_assets(), {});
  });
  EXPECT_NE(builder, caller);
  EXPECT_GE(stack, context_stack_bytes);
  EXPECT_EQ(context.identity.name, "Tarnwick");
}

TEST(ContextStartup, ThreadThatCannotBeCreatedRunsNothing) {
  bool ran = false;
  // Half the range of size_t is more than any address space can hold, so creating the thread
  // fails.
  EXPECT_FALSE(run_on_large_stack(std::numeric_limits<std::size_t>::max() / 2, [&] { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST(ContextStartupDeathTest, FailedConstructionExitsWith101) {
  EXPECT_EXIT(build_context_or_exit([]() -> AppContext { throw std::runtime_error("asset table is empty"); }),
              testing::ExitedWithCode(101),
              "the application context failed during creation: asset table is empty");
}

}  // namespace
}  // namespace tarnwick::app
