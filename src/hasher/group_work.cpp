/*
 * Turns a group's hashers into indexed results, then gathers the results of all groups into one
 * list ordered by index.
 */
#include "hasher/group_work.h"

namespace tarnwick::hasher {

GroupOutcome finalise_group(HasherGroup&& group) {
  GroupOutcome outcome{GroupOutcome::End::finished, {}};
  outcome.results.reserve(group.size());
  for (auto& [index, hasher] : group) outcome.results.emplace_back(index, std::move(hasher).finalise());
  return outcome;
}

std::vector<HashResult> results_in_slots(std::vector<GroupOutcome>&& outcomes, std::size_t hasher_count) {
  std::vector<HashResult> slots(hasher_count);
  for (GroupOutcome& outcome : outcomes) {
    // Each index must be below hasher_count; a slot nobody fills keeps empty strings.
    for (auto& [index, result] : outcome.results) slots[index] = std::move(result);
  }
  return slots;
}

}  // namespace tarnwick::hasher
