/*
 * Ties a calculation's life to its entry in the cancel registry: it is admitted first, then run as
 * a blocking job, and released when that job ends. A cancel request goes through the same registry
 * by id.
 */
#include "app/calculation_admission.h"

#include <variant>

#include "wire/answers.h"

namespace tarnwick::app {
namespace {

// Admits the calculation `id`. Answers the call ("cancelled", or the lock's error) and returns
// nothing when it may not run.
hasher::CancelTokenPtr admit(hasher::CancelRegistry& registry, Host& host, CallId call, std::uint64_t id) {
  hasher::Admission admission = registry.register_calculation(id);
  if (std::holds_alternative<hasher::RegistryBroken>(admission)) {
    host.reject(call, std::string(hasher::cancellation_lock_error));
    return nullptr;
  }
  if (std::holds_alternative<hasher::Refused>(admission)) {
    // A refusal is an ordinary outcome, so the call is resolved with the cancelled answer, not
    // rejected.
    host.resolve(call, hasher::cancelled_answer());
    return nullptr;
  }
  return std::get<hasher::CancelTokenPtr>(std::move(admission));
}

// Releases the calculation when its job ends, however it ends, before the answer goes out.
class ReleaseOnExit {
 public:
  ReleaseOnExit(hasher::CancelRegistry& registry, hasher::CancelTokenPtr token)
      : registry_(registry), token_(std::move(token)) {}
  // A copy would release the same token a second time.
  ReleaseOnExit(const ReleaseOnExit&) = delete;
  ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
  ~ReleaseOnExit() { registry_.release_calculation(token_); }

 private:
  hasher::CancelRegistry& registry_;
  hasher::CancelTokenPtr token_;
};

}  // namespace

// The job holds the registry by reference, so the registry must outlive it; the token is shared by
// copy. The last callback releases the token itself, having no ReleaseOnExit.
void run_calculation(CommandContext& context, CallId call, hasher::CancelRegistry& registry, std::uint64_t id,
                     std::string failure_prefix, std::function<Reply(const hasher::CancelToken&)> job) {
  hasher::CancelTokenPtr token = admit(registry, context.host, call, id);
  // admit() has already answered the call.
  if (!token) return;
  run_blocking(
      context, call, std::move(failure_prefix),
      [&registry, token, job = std::move(job)] {
        // Destroyed after job() has built its reply, or while its exception unwinds.
        const ReleaseOnExit release(registry, token);
        return job(*token);
      },
      [&registry, token] { registry.release_calculation(token); });
}

void cancel(hasher::CancelRegistry& registry, Host& host, CallId call, const Arguments& arguments) {
  const auto id = arguments.optional_id("calcId");
  if (registry.request_cancel(id) == hasher::CancelRequest::registry_broken) {
    host.reject(call, std::string(hasher::cancellation_lock_error));
  } else {
    // Any result but a broken registry gets the same null answer.
    host.resolve(call, nullptr);
  }
}

}  // namespace tarnwick::app
