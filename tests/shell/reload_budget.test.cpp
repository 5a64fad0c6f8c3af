#include "shell/reload_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnwick::shell {
namespace {

using std::chrono::seconds;

TEST(ReloadBudget, AllowsAFewReloadsInAWindowAndMoreOnceItHasPassed) {
  const ReloadBudget::Clock::time_point start{};
  struct Step {
    seconds at;
    bool allowed;
  };
  // Three reloads a minute.
  const std::vector<Step> steps = {
      {seconds(0), true},   {seconds(1), true},   {seconds(2), true},
      {seconds(3), false},  // a fourth crash within the minute: the window stays as it is
      {seconds(59), false},
      {seconds(60), true},  // the first reload has left the window
      {seconds(61), true},  {seconds(62), true},  // so have the second and third
      {seconds(63), false},
      {seconds(600), true},  // long after: the whole budget again
  };
  ReloadBudget budget(3, seconds(60));
  for (const Step& step : steps) {
    EXPECT_EQ(budget.take(start + step.at), step.allowed) << "at " << step.at.count() << " s";
  }
}

TEST(ReloadBudget, OfNoReloadsRefusesEvery) {
  ReloadBudget budget(0, seconds(60));
  EXPECT_FALSE(budget.take(ReloadBudget::Clock::time_point{}));
}

}  // namespace
}  // namespace tarnwick::shell
