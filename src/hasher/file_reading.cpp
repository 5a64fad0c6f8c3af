/*
 * Fills a buffer by repeated reads, since one read may return fewer bytes than asked.
 */
#include "hasher/file_reading.h"

#include <cerrno>

namespace tarnwick::hasher {

FillResult fill_buffer(platform::Os& os, int fd, std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    std::size_t got = 0;
    const platform::SystemError error = os.read(fd, buffer.data() + filled, buffer.size() - filled, got);
    if (error == EINTR) continue;
    if (error != 0) return {filled, error};
    // Ending after 5 of 8 bytes returns 5, not an error.
    if (got == 0) break;
    filled += got;
  }
  return {filled, 0};
}

}  // namespace tarnwick::hasher
