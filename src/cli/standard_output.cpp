/*
 * Gives std::cout a buffer that writes to a descriptor itself and keeps the error of a failed
 * write. Characters collect in the put area; overflow, xsputn and sync all leave the writing to
 * drain. finish turns a kept error into a message and an exit status, so it has to come after the
 * last output.
 */
#include "cli/standard_output.h"

#include <algorithm>
#include <cerrno>
#include <iostream>

#include "cli/exit_status.h"

namespace tarnwick::cli {
namespace {

constexpr std::size_t block_size = std::size_t{64} << 10;
constexpr int standard_output = 1;

}  // namespace

ResultsOutput::ResultsOutput(platform::Os& os, int fd)
    : os_(os), fd_(fd), line_buffered_(os.is_terminal(fd)), buffer_(block_size) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// The put area is reset first, so it can be refilled even after a failure, when the pending bytes
// are dropped. A short write goes on from where it stopped: 60 of 100 bytes taken leave 40 for the
// next round.
bool ResultsOutput::drain() {
  const char* data = pbase();
  std::size_t left = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  while (left > 0 && error_ == 0) {
    std::size_t written = 0;
    const platform::SystemError error = os_.write(fd_, data, left, written);
    if (error == EINTR) continue;
    if (error != 0) {
      error_ = error;
    } else if (written == 0) {
      error_ = EIO;  // a write that takes nothing would be tried for ever
    }
    data += written;
    left -= written;
  }
  return error_ == 0;
}

ResultsOutput::int_type ResultsOutput::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  if (line_buffered_ && traits_type::to_char_type(c) == '\n' && !drain()) return traits_type::eof();
  return c;
}

std::streamsize ResultsOutput::xsputn(const char* data, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    if (pptr() == epptr() && !drain()) return done;
    const std::streamsize room = epptr() - pptr();
    const std::streamsize step = std::min(room, count - done);
    traits_type::copy(pptr(), data + done, static_cast<std::size_t>(step));
    pbump(static_cast<int>(step));
    done += step;
  }
  // The newline may stand anywhere in the piece; text after it goes out too.
  if (line_buffered_ && traits_type::find(data, static_cast<std::size_t>(count), '\n') != nullptr && !drain()) {
    return 0;
  }
  return done;
}

int ResultsOutput::sync() { return drain() ? 0 : -1; }

StandardOutput::StandardOutput(platform::Os& os)
    : output_(os, standard_output), previous_(std::cout.rdbuf(&output_)) {}

StandardOutput::~StandardOutput() {
  // After an exception: what was written still goes out.
  output_.pubsync();
  // output_ is destroyed right after this body, so std::cout has to let go of it here.
  std::cout.rdbuf(previous_);
}

int StandardOutput::finish(int status) {
  std::cout.flush();
  // A std::cout already in a failed state may skip its flush, so the buffer is synced directly as
  // well.
  output_.pubsync();
  if (output_.error() == 0) return status;
  std::cerr << "tarnwick-cli: write error: " << platform::error_text(output_.error()) << "\n";
  return status == exit_ok ? exit_failed : status;
}

}  // namespace tarnwick::cli
