/*
 * Admits calculations by rising id and stops them through shared tokens, all under one mutex. A
 * cancel that comes before its id is admitted waits in pending_, where registration finds it and
 * uses it up. Admitting an id replaces the current token, and release clears it.
 */
#include "hasher/cancel_registry.h"

namespace tarnwick::hasher {

Admission CancelRegistry::register_calculation(std::uint64_t id) {
  // Allocated before taking the lock, so that nothing done under the lock can fail.
  auto token = std::make_shared<CancelToken>();
  std::lock_guard lock(mutex_);
  if (broken_) return RegistryBroken{};
  if (pending_.erase(id) != 0) return Refused{};
  if (id <= latest_id_) return Refused{};

  latest_id_ = id;
  // Drops ids up to and including this one: with pending 4 and 7, admitting 5 leaves only 7.
  pending_.erase(pending_.begin(), pending_.upper_bound(id));
  if (current_) current_->set();  // the calculation admitted before is told to stop
  current_ = token;
  current_id_ = id;
  return CancelTokenPtr(std::move(token));
}

void CancelRegistry::release_calculation(const CancelTokenPtr& token) noexcept {
  std::lock_guard lock(mutex_);
  if (broken_) return;
  if (current_ && current_.get() == token.get()) current_.reset();
}

CancelRequest CancelRegistry::request_cancel(std::optional<std::uint64_t> id) {
  std::lock_guard lock(mutex_);
  if (broken_) return CancelRequest::registry_broken;
  // With latest_id_ 5 and its calculation released, a cancel for 5 matches neither branch and
  // still answers done.
  if (current_ && (!id || *id == current_id_)) {
    current_->set();
  } else if (id && *id > latest_id_) {
    try {
      pending_.insert(*id);
    } catch (...) {
      broken_ = true;
      throw;
    }
  }
  return CancelRequest::done;
}

void CancelRegistry::start_new_sequence() noexcept {
  std::lock_guard lock(mutex_);
  if (broken_) return;
  if (current_) current_->set();
  current_.reset();
  current_id_ = 0;
  latest_id_ = 0;
  pending_.clear();
}

}  // namespace tarnwick::hasher
