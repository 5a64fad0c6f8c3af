#pragma once
// Cancellation of running calculations: one stop flag per calculation, and the registry that
// admits calculations by id, tells older ones to stop, and records cancels that arrive early.
//
// Thread-safety: every CancelRegistry operation takes the registry's lock for a few set
// operations and assignments only, so the cancel commands never wait behind hashing. A token is
// read without the lock by the job and its workers.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <variant>

namespace tarnwick::hasher {

// The stop flag of one running calculation. False when created; only the registry sets it, and
// once set it stays set.
class CancelToken {
 public:
  bool is_set() const noexcept { return set_.load(std::memory_order_acquire); }

 private:
  friend class CancelRegistry;
  void set() noexcept { set_.store(true, std::memory_order_release); }

  std::atomic<bool> set_{false};
};

// Shared between the registry and the calculation; the calculation can only read it.
using CancelTokenPtr = std::shared_ptr<const CancelToken>;

// The error both cancel commands and both calculate commands answer once the registry is broken.
inline constexpr std::string_view cancellation_lock_error = "Failed to acquire cancellation lock";

// register_calculation refused the id: the calculation counts as cancelled before it starts.
struct Refused {};
// The registry is broken (below): answer cancellation_lock_error.
struct RegistryBroken {};

using Admission = std::variant<CancelTokenPtr, Refused, RegistryBroken>;

enum class CancelRequest { done, registry_broken };

// Ids are expected to be positive and to grow with every calculation of one kind: an id of 0,
// or one not above every id admitted before in the same sequence, is never admitted. A new
// sequence starts when whoever numbered the ids is gone (the page that made them was replaced
// by a new one, which numbers its calculations from 1 again).
//
// A broken registry: an operation that fails while holding the lock leaves the registry broken
// for the rest of the process, and every later operation answers RegistryBroken
// (release_calculation and start_new_sequence do nothing). The only operation that can fail is
// request_cancel running out of memory while recording a pending id. Going on after that would
// let the cancelled calculation run when it arrives, and the UI ignores failures of the cancel
// commands; refusing every later calculation of that kind with cancellation_lock_error makes the
// fault visible.
class CancelRegistry {
 public:
  // Admits the calculation `id` (a new token, which stops the calculation admitted before), or
  // refuses it: a cancel for it arrived earlier, or it is not above every id admitted in this
  // sequence.
  Admission register_calculation(std::uint64_t id);

  // Called once when a calculation's job has ended, whatever its outcome. Clears `current` only
  // when it is this very token; a newer calculation that replaced it stays current.
  void release_calculation(const CancelTokenPtr& token) noexcept;

  // With an id: stops that calculation if it is current, or remembers the id if no calculation
  // with it has been admitted yet. Without an id: stops the current calculation, if any.
  // Rethrows std::bad_alloc (and leaves the registry broken) when a pending id cannot be recorded.
  CancelRequest request_cancel(std::optional<std::uint64_t> id);

  // Starts a new sequence of ids: the current calculation is told to stop, and every id admitted
  // or waiting with a cancel is forgotten, so that the next id admitted may be any positive one.
  // A release of a calculation admitted before changes nothing. A broken registry stays broken.
  void start_new_sequence() noexcept;

 private:
  std::mutex mutex_;
  bool broken_ = false;
  std::set<std::uint64_t> pending_;       // every element is above latest_id_
  std::shared_ptr<CancelToken> current_;  // the calculation admitted last, while it runs
  std::uint64_t current_id_ = 0;          // equals latest_id_ while current_ is set
  std::uint64_t latest_id_ = 0;           // highest id admitted in this sequence
};

// The two shared states of the command dispatcher: one registry per kind of calculation, so a
// file calculation never cancels a text calculation or the other way round.
struct FileHashCancelState {
  CancelRegistry registry;
};

struct TextHashCancelState {
  CancelRegistry registry;
};

}  // namespace tarnwick::hasher
