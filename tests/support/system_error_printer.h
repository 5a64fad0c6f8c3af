#pragma once
// How test failures show an error of the operating-system seam: its errno value, Windows' code
// when it carries one, and the text people would read.

#include <ostream>

#include "platform/os.h"

namespace tarnwick::platform {

inline void PrintTo(SystemError error, std::ostream* out) {
  *out << "errno " << error.code();
  if (error.system_code() != 0) *out << ", Windows code " << error.system_code();
  if (error) *out << " (" << error_text(error) << ')';
}

}  // namespace tarnwick::platform
