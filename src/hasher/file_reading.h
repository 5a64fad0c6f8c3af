#pragma once
// The read step of both file paths.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/os.h"

namespace tarnwick::hasher {

struct FillResult {
  std::size_t filled = 0;  // bytes now in the buffer; 0 with no error only at the end of the file
  platform::SystemError error;  // of a failed read; the bytes read before it are not to be used
};

// Reads into `buffer` until it is full or the file ends. A read interrupted by a signal (EINTR)
// is retried; any other error fails the step, even after some bytes have been read.
FillResult fill_buffer(platform::Os& os, int fd, std::span<std::uint8_t> buffer);

}  // namespace tarnwick::hasher
