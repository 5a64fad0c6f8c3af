/*
 * Tests the registry that admits calculations by rising id and gives each a token through which it
 * can be stopped. Most rules are written as scenarios, lists of steps that one parameterised test
 * plays against a fresh registry: a newer admission stops the older one, a cancel may arrive
 * before its id does, and a new sequence starts the numbering again. Two tests make an allocation
 * fail to separate the failure that breaks the registry for good from the one that leaves it
 * usable. The last runs admissions, cancels and releases on several threads at once.
 */
#include "hasher/cancel_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <new>
#include <thread>
#include <vector>

#include "support/allocation_failure.h"

namespace tarnwick::hasher {
namespace {

// One registry operation and what it must give.
struct Step {
  enum Kind {
    admit,         // register_calculation(id) returns a token
    refuse,        // register_calculation(id) returns Refused
    cancel,        // request_cancel(id)
    cancel_any,    // request_cancel() without an id
    release,       // release_calculation(token of id)
    new_sequence,  // start_new_sequence()
    expect_set,    // the token of id is set
    expect_unset,  // the token of id is not set
  };
  Kind kind;
  // Ignored by cancel_any and new_sequence, which is why the scenarios leave it out there.
  std::uint64_t id = 0;
};

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the object's raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class RegistryScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(RegistryScenario, Holds) {
  CancelRegistry registry;
  // Tokens are kept after a release or a newer admission, so that later steps can still look at
  // them. An id admitted again in a new sequence replaces its old token.
  std::map<std::uint64_t, CancelTokenPtr> tokens;
  int number = 0;
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(::testing::Message() << "step " << number++ << ", id " << step.id);
    switch (step.kind) {
      case Step::admit: {
        Admission admission = registry.register_calculation(step.id);
        ASSERT_TRUE(std::holds_alternative<CancelTokenPtr>(admission));
        tokens[step.id] = std::get<CancelTokenPtr>(admission);
        EXPECT_FALSE(tokens[step.id]->is_set());
        break;
      }
      case Step::refuse:
        EXPECT_TRUE(std::holds_alternative<Refused>(registry.register_calculation(step.id)));
        break;
      case Step::cancel:
        // The answer is done even for an id that is old, released or not yet seen; it does not say
        // that something was stopped.
        EXPECT_EQ(registry.request_cancel(step.id), CancelRequest::done);
        break;
      case Step::cancel_any:
        EXPECT_EQ(registry.request_cancel(std::nullopt), CancelRequest::done);
        break;
      case Step::release:
        // at() throws for an id that was not admitted, so a mistyped scenario fails instead of
        // working on a null token.
        registry.release_calculation(tokens.at(step.id));
        break;
      case Step::new_sequence:
        registry.start_new_sequence();
        break;
      case Step::expect_set:
        EXPECT_TRUE(tokens.at(step.id)->is_set());
        break;
      case Step::expect_unset:
        EXPECT_FALSE(tokens.at(step.id)->is_set());
        break;
    }
  }
}

using S = Step;
// AnAdmissionKeepsPendingIdsAboveIt, traced: with 8 running, the cancels of 9 and 12 are
// remembered. Admitting 10 makes 9 too old, so 9 is refused in any case, while 12 has to stay
// remembered: 11 is admitted, 12 refused on arrival, and 13 admitted. An admission that dropped
// all pending ids would let 12 run although it had been cancelled.
INSTANTIATE_TEST_SUITE_P(
    CancelRegistry, RegistryScenario,
    ::testing::Values(
        Scenario{"IdZeroIsNeverAdmitted", {{S::refuse, 0}, {S::admit, 1}, {S::refuse, 0}}},
        Scenario{"AnIdNotAboveTheLatestIsRefused", {{S::admit, 7}, {S::refuse, 5}, {S::refuse, 7}, {S::admit, 8}}},
        Scenario{"AReleasedIdStaysRefused", {{S::admit, 3}, {S::release, 3}, {S::refuse, 3}, {S::refuse, 2}}},
        Scenario{"APendingCancelRefusesItsIdWhenItArrives",
                 {{S::admit, 8},
                  {S::cancel, 9},
                  {S::expect_unset, 8},
                  {S::refuse, 9},
                  {S::admit, 10},
                  {S::expect_unset, 10}}},
        Scenario{"AnAdmissionKeepsPendingIdsAboveIt",
                 {{S::admit, 8},
                  {S::cancel, 9},
                  {S::cancel, 12},
                  {S::admit, 10},
                  {S::refuse, 9},
                  {S::admit, 11},
                  {S::refuse, 12},
                  {S::admit, 13}}},
        Scenario{"ACancelOfTheRunningIdStopsIt", {{S::admit, 8}, {S::cancel, 8}, {S::expect_set, 8}}},
        Scenario{"ACancelOfAnOlderIdLeavesTheRunningOne",
                 {{S::admit, 4}, {S::cancel, 3}, {S::expect_unset, 4}, {S::admit, 5}, {S::expect_unset, 5}}},
        Scenario{"ACancelWithoutIdStopsTheRunningOneAndRemembersNothing",
                 {{S::admit, 1}, {S::cancel_any}, {S::expect_set, 1}, {S::admit, 2}, {S::expect_unset, 2}}},
        Scenario{"ACancelWithoutIdWhileIdleChangesNothing", {{S::cancel_any}, {S::admit, 1}, {S::expect_unset, 1}}},
        Scenario{"ANewerAdmissionStopsTheOlder",
                 {{S::admit, 2}, {S::admit, 3}, {S::expect_set, 2}, {S::expect_unset, 3}}},
        Scenario{
            "AStaleReleaseKeepsTheNewerCurrent",
            {{S::admit, 2}, {S::admit, 3}, {S::release, 2}, {S::expect_unset, 3}, {S::cancel_any}, {S::expect_set, 3}}},
        Scenario{"ACancelAfterReleaseChangesNothing",
                 {{S::admit, 4},
                  {S::release, 4},
                  {S::cancel, 4},
                  {S::cancel_any},
                  {S::expect_unset, 4},
                  {S::admit, 5},
                  {S::expect_unset, 5}}},
        // A page that loads again numbers its calculations from 1 again.
        Scenario{"ANewSequenceAdmitsIdsFromOneAgain",
                 {{S::admit, 1},
                  {S::release, 1},
                  {S::admit, 4},
                  {S::release, 4},
                  {S::new_sequence},
                  {S::admit, 1},
                  {S::expect_unset, 1},
                  {S::refuse, 1},
                  {S::admit, 2}}},
        Scenario{"ANewSequenceStopsTheRunningCalculation",
                 {{S::admit, 6}, {S::new_sequence}, {S::expect_set, 6}, {S::admit, 1}, {S::expect_unset, 1}}},
        Scenario{"ANewSequenceForgetsPendingCancels",
                 {{S::admit, 2}, {S::cancel, 3}, {S::new_sequence}, {S::admit, 3}, {S::expect_unset, 3}}},
        Scenario{"AReleaseFromTheOldSequenceKeepsTheNewCurrent",
                 {{S::admit, 5},
                  {S::new_sequence},
                  {S::admit, 1},
                  {S::release, 5},
                  {S::expect_unset, 1},
                  {S::cancel, 1},
                  {S::expect_set, 1}}},
        // The first page load starts a sequence on a registry that has seen nothing.
        Scenario{"ANewSequenceOfAFreshRegistryChangesNothing",
                 {{S::new_sequence}, {S::refuse, 0}, {S::admit, 1}, {S::expect_unset, 1}}}),
    [](const ::testing::TestParamInfo<Scenario>& param_info) { return std::string(param_info.param.name); });

TEST(CancelRegistry, FailingToRecordAPendingCancelLeavesTheRegistryBroken) {
  CancelRegistry registry;
  const CancelTokenPtr running = std::get<CancelTokenPtr>(registry.register_calculation(1));

  // Id 5 is above the running 1, so the cancel has to be remembered, and that needs memory. The
  // comma expression arms the failure right before the call, so that no other allocation on this
  // thread uses it up.
  EXPECT_THROW((testing::fail_next_allocation_on_this_thread(), (void)registry.request_cancel(5)), std::bad_alloc);

  EXPECT_TRUE(std::holds_alternative<RegistryBroken>(registry.register_calculation(6)));
  EXPECT_EQ(registry.request_cancel(1), CancelRequest::registry_broken);
  EXPECT_EQ(registry.request_cancel(std::nullopt), CancelRequest::registry_broken);
  // These two calls return nothing to check. They must neither throw nor repair the registry,
  // which still answers RegistryBroken below.
  registry.release_calculation(running);
  registry.start_new_sequence();
  // In a working registry the cancel of 1 or the new sequence would have set this token; a broken
  // one leaves it alone.
  EXPECT_FALSE(running->is_set());
  EXPECT_TRUE(std::holds_alternative<RegistryBroken>(registry.register_calculation(1)));
  EXPECT_EQ(cancellation_lock_error, "Failed to acquire cancellation lock");
}

// The counterpart of the test above: an allocation that fails during an admission must not break
// the registry or use up the id.
TEST(CancelRegistry, FailingToCreateATokenLeavesTheRegistryUsable) {
  CancelRegistry registry;
  EXPECT_THROW((testing::fail_next_allocation_on_this_thread(), (void)registry.register_calculation(1)),
               std::bad_alloc);
  // Nothing was admitted: the same id still can be.
  const Admission admission = registry.register_calculation(1);
  ASSERT_TRUE(std::holds_alternative<CancelTokenPtr>(admission));
  EXPECT_EQ(registry.request_cancel(1), CancelRequest::done);
  EXPECT_TRUE(std::get<CancelTokenPtr>(admission)->is_set());
}

// Calculations admitted, cancelled and released from several threads at once, with a thread
// that keeps cancelling: no data race (run it under the tsan preset), and the rules hold for
// every calculation.
TEST(CancelRegistry, AdmitCancelReleaseCyclesAcrossThreads) {
  constexpr int thread_count = 4;
  constexpr int cycles_per_thread = 250;
  CancelRegistry registry;
  std::atomic<std::uint64_t> next_id{0};
  std::atomic<bool> admitting{true};

  std::jthread canceller([&] {
    for (std::uint64_t round = 0; admitting.load(); ++round) {
      EXPECT_EQ(registry.request_cancel(std::nullopt), CancelRequest::done);
      // Aims one to three ids above the last one handed out: after 10 the rounds ask for 11, 12
      // and 13. Calculations thus meet cancels that came before them.
      EXPECT_EQ(registry.request_cancel(next_id.load() + 1 + round % 3), CancelRequest::done);
    }
  });
  {
    // Leaving this block destroys the vector, which joins the calculation threads while the
    // canceller is still running.
    std::vector<std::jthread> calculations;
    for (int t = 0; t < thread_count; ++t) {
      calculations.emplace_back([&] {
        for (int cycle = 0; cycle < cycles_per_thread; ++cycle) {
          const std::uint64_t id = ++next_id;
          const Admission admission = registry.register_calculation(id);
          ASSERT_FALSE(std::holds_alternative<RegistryBroken>(admission));
          const auto* token = std::get_if<CancelTokenPtr>(&admission);
          // A refusal is normal here: another thread may have registered a higher id first, or the
          // canceller may have asked for this id already.
          if (token == nullptr) continue;
          EXPECT_TRUE(std::holds_alternative<Refused>(registry.register_calculation(id)));
          if (cycle % 2 == 0) {
            // Ours is either still current or was stopped by a newer admission: set either way.
            EXPECT_EQ(registry.request_cancel(id), CancelRequest::done);
            EXPECT_TRUE((*token)->is_set());
          }
          // Often a stale release, as another thread may have been admitted since; it must not
          // disturb the newer calculation.
          registry.release_calculation(*token);
        }
      });
    }
  }
  // Has to come before the join, because the canceller loops until it sees this flag cleared.
  admitting.store(false);
  canceller.join();

  // Quiet again: a fresh id runs, and a cancel after its release leaves it alone.
  const std::uint64_t last = next_id.load() + 100;
  // The canceller reached at most 3 above next_id, so an id 100 above it cannot be pending. With
  // all cycles run, next_id is 4 * 250 = 1000 and this id is 1100.
  const Admission admission = registry.register_calculation(last);
  ASSERT_TRUE(std::holds_alternative<CancelTokenPtr>(admission));
  const CancelTokenPtr token = std::get<CancelTokenPtr>(admission);
  EXPECT_FALSE(token->is_set());
  registry.release_calculation(token);
  EXPECT_EQ(registry.request_cancel(last), CancelRequest::done);
  EXPECT_FALSE(token->is_set());
}

}  // namespace
}  // namespace tarnwick::hasher
