#pragma once
// The texts of the real faults the suites cause in a scratch folder, as platform::error_text gives
// them after a caller's "Failed to ...: ": glibc's on Linux, word for word, and on Windows the
// system's own message for the code the seam carries beside the errno value (the Windows seam's
// suite holds those messages against FormatMessageW).

#include <cerrno>
#include <string>

#include "platform/os.h"

namespace tarnwick::testing {

struct RealFault {
  platform::SystemError error;  // the errno value, and Windows' code for the fault
  const char* linux_text;
};

inline constexpr RealFault file_not_found{{ENOENT, 2}, "No such file or directory"};  // ERROR_FILE_NOT_FOUND
inline constexpr RealFault path_not_found{{ENOENT, 3}, "No such file or directory"};  // ERROR_PATH_NOT_FOUND
inline constexpr RealFault not_a_folder{{ENOTDIR, 267}, "Not a directory"};           // ERROR_DIRECTORY
inline constexpr RealFault is_a_folder{{EISDIR, 336}, "Is a directory"};              // ERROR_DIRECTORY_NOT_SUPPORTED
inline constexpr RealFault name_too_long{{ENAMETOOLONG, 206}, "File name too long"};  // ERROR_FILENAME_EXCED_RANGE

inline std::string text_of(const RealFault& fault) {
#ifdef _WIN32
  return platform::error_text(fault.error);
#else
  return fault.linux_text;
#endif
}

}  // namespace tarnwick::testing
