/*
 * Each function pairs one Code with the helper that suits its cause: system_failure for a system
 * error, failure_with_reason for an exception's text, failure for a code alone.
 */
#include "failures/file_errors.h"

namespace tarnwick::failures {

Failure file_open_failed(platform::SystemError error) { return system_failure(Code::file_open_failed, error); }

Failure file_metadata_failed(platform::SystemError error) {
  return system_failure(Code::file_metadata_failed, error);
}

Failure file_read_failed(platform::SystemError error) { return system_failure(Code::file_read_failed, error); }

Failure file_read_failed(const std::exception& error) {
  return failure_with_reason(Code::file_read_failed, error.what());
}

Failure path_is_directory() { return failure(Code::path_is_directory); }

Failure path_not_regular() { return failure(Code::path_not_regular); }

std::optional<Failure> not_a_regular_file(const platform::FileStatus& status) {
  // Tested before is_regular, so a status with is_directory set is reported as a directory
  // whatever is_regular says.
  if (status.is_directory) return path_is_directory();
  if (!status.is_regular) return path_not_regular();
  return std::nullopt;
}

}  // namespace tarnwick::failures
