#include "platform/interruptible_reads.h"

#include <poll.h>

#include <cerrno>

namespace tarnwick::platform {

SystemError InterruptibleReads::read(int fd, void* buffer, std::size_t length, std::size_t& got) {
  if (stop_fd_ >= 0) {
    pollfd watched[2] = {{fd, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    int ready = 0;
    do {
      ready = ::poll(watched, 2, -1);
    } while (ready < 0 && errno == EINTR);
    // A failed wait (no memory for it) leaves the read to block or to say what is wrong.
    if (ready > 0 && watched[0].revents == 0 && watched[1].revents != 0) {
      got = 0;
      return ECANCELED;
    }
  }
  return inner_.read(fd, buffer, length, got);
}

}  // namespace tarnwick::platform
