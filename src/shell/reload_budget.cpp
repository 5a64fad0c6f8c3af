/*
 * Counts granted reloads in a sliding window; a refusal is not recorded, so it doesn't lengthen
 * the wait.
 */
#include "shell/reload_budget.h"

namespace tarnwick::shell {

bool ReloadBudget::take(Clock::time_point now) {
  while (!taken_.empty() && now - taken_.front() >= window_) taken_.pop_front();
  if (taken_.size() >= reloads_) return false;
  taken_.push_back(now);
  return true;
}

}  // namespace tarnwick::shell
