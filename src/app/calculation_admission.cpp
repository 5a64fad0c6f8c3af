#include "app/calculation_admission.h"

#include <variant>

#include "hasher/answers.h"

namespace tarnwick::app {

hasher::CancelTokenPtr admit(hasher::CancelRegistry& registry, Host& host, CallId call, std::uint64_t id) {
  hasher::Admission admission = registry.register_calculation(id);
  if (std::holds_alternative<hasher::LockUnusable>(admission)) {
    host.reject(call, std::string(hasher::cancellation_lock_error));
    return nullptr;
  }
  if (std::holds_alternative<hasher::Refused>(admission)) {
    host.resolve(call, hasher::cancelled_answer());
    return nullptr;
  }
  return std::get<hasher::CancelTokenPtr>(std::move(admission));
}

void cancel(hasher::CancelRegistry& registry, Host& host, CallId call, const Arguments& arguments) {
  const auto id = arguments.optional_id("calcId");
  if (registry.request_cancel(id) == hasher::CancelRequest::lock_unusable) {
    host.reject(call, std::string(hasher::cancellation_lock_error));
  } else {
    host.resolve(call, nullptr);
  }
}

}  // namespace tarnwick::app
