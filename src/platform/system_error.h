#pragma once
// The error of an operating-system call: the errno value the callers test (ENOENT, EINTR...),
// and beside it, on Windows, the system's own code for the fault (GetLastError), from which
// error_text gives Windows' message. Compared with an int, only the errno value counts.

#include <cstdint>

namespace tarnwick::platform {

class SystemError {
 public:
  constexpr SystemError() noexcept = default;
  // An errno value alone (0: no error), as Linux and the C runtime report one.
  constexpr SystemError(int code) noexcept : code_(code) {}  // NOLINT(google-explicit-constructor)
  constexpr SystemError(int code, std::uint32_t system_code) noexcept : code_(code), system_code_(system_code) {}

  constexpr int code() const noexcept { return code_; }
  // Windows' error code; 0 when the system gave none (always on Linux).
  constexpr std::uint32_t system_code() const noexcept { return system_code_; }
  constexpr explicit operator bool() const noexcept { return code_ != 0; }

  friend constexpr bool operator==(SystemError error, int code) noexcept { return error.code_ == code; }

 private:
  int code_ = 0;
  std::uint32_t system_code_ = 0;
};

}  // namespace tarnwick::platform
