#include "checksums/list_stream.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include "checksums/signature_files.h"
#include "failures/file_errors.h"

namespace tarnwick::checksums {
namespace {

constexpr int standard_input_descriptor = 0;

// The list at `path` opened (standard input for "-", left open), checked as read_list_file
// checks it.
std::variant<platform::FileHandle, ListReadError> open_descriptor(platform::Os& os, const std::string& path) {
  platform::FileStatus status;
  if (path == "-") {
    if (os.stat_fd(standard_input_descriptor, status) == 0 && status.is_directory) {
      return ListReadError{failures::path_is_directory()};
    }
    return platform::FileHandle(os, -1);
  }
  // The system calls take a C string: a name with a NUL in it would silently name another file.
  if (path.find('\0') != std::string::npos) return ListReadError{failures::file_open_failed(EINVAL)};
  int fd = -1;
  if (const platform::SystemError error = os.open_read_sequential(path, fd)) {
    return ListReadError{failures::file_open_failed(error)};
  }
  platform::FileHandle file(os, fd);
  if (const platform::SystemError error = os.stat_fd(fd, status)) {
    return ListReadError{failures::file_metadata_failed(error)};
  }
  if (status.is_directory) return ListReadError{failures::path_is_directory()};
  return file;
}

}  // namespace

std::variant<ListStream, ListReadError> ListStream::open(platform::Os& os, const std::string& path) {
  const std::string_view name = path == "-" ? std::string_view{} : std::string_view{path};
  try {
    if (signed_file_name(path)) {
      auto content = read_list_file(os, path);
      if (auto* error = std::get_if<ListReadError>(&content)) return std::move(*error);
      ListStream stream(os, platform::FileHandle(os, -1), name);
      stream.buffer_ = std::move(std::get<std::string>(content));
      stream.ended_ = true;
      return stream;
    }
    auto fd = open_descriptor(os, path);
    if (auto* error = std::get_if<ListReadError>(&fd)) return std::move(*error);
    return ListStream(os, std::get<platform::FileHandle>(std::move(fd)), name);
  } catch (const std::exception& error) {
    return ListReadError{failures::file_read_failed(error)};
  }
}

ListStream ListStream::of_text(platform::Os& os, std::string text, std::string_view list_file_name,
                               std::size_t first_line) {
  ListStream stream(os, platform::FileHandle(os, -1), list_file_name, first_line);
  stream.buffer_ = std::move(text);
  stream.ended_ = true;
  return stream;
}

ListStream::ListStream(platform::Os& os, platform::FileHandle file, std::string_view list_file_name,
                       std::size_t first_line)
    : os_(&os),
      file_(std::move(file)),
      fd_(file_.fd() < 0 ? standard_input_descriptor : file_.fd()),
      lines_(list_file_name, first_line) {}

std::optional<ListLine> ListStream::take(std::size_t end, bool whole) {
  const std::string_view line = std::string_view(buffer_).substr(start_, end - start_);
  std::optional<ListLine> read = lines_.read(line, whole);
  start_ = scanned_ = end == buffer_.size() ? end : end + 1;
  return read;
}

std::optional<ListLine> ListStream::next_line() {
  for (;;) {
    const std::size_t line_feed = buffer_.find('\n', scanned_);
    if (skipping_) {
      // Whatever is left of the line too long to hold is dropped as it comes.
      if (line_feed == std::string::npos) {
        start_ = scanned_ = buffer_.size();
        return std::nullopt;
      }
      start_ = scanned_ = line_feed + 1;
      skipping_ = false;
      continue;
    }
    std::optional<ListLine> line;
    if (line_feed != std::string::npos) {
      line = take(line_feed, true);
    } else if (buffer_.size() - start_ > max_stream_line_bytes) {
      // Only the line's start is kept, and the rest is passed over.
      buffer_.resize(start_ + max_stream_line_bytes);
      line = take(buffer_.size(), false);
      skipping_ = true;
    } else if (ended_ && start_ < buffer_.size()) {
      line = take(buffer_.size(), true);  // the last line, without a line feed
    } else {
      scanned_ = buffer_.size();
      return std::nullopt;
    }
    if (line) return line;
  }
}

std::variant<std::size_t, ListReadError, hasher::JobCancelled> ListStream::read_more(
    const hasher::CancelToken& token) {
  if (ended_) return std::size_t{0};
  // What was handed on goes; the line being read moves to the front.
  buffer_.erase(0, start_);
  scanned_ -= start_;
  start_ = 0;
  const std::size_t held = buffer_.size();
  try {
    buffer_.resize(held + stream_read_bytes);
  } catch (const std::exception& error) {
    buffer_.resize(held);
    return ListReadError{failures::file_read_failed(error)};
  }
  for (;;) {
    if (token.is_set()) {
      buffer_.resize(held);
      return hasher::JobCancelled{};
    }
    std::size_t got = 0;
    const platform::SystemError error = os_->read(fd_, buffer_.data() + held, stream_read_bytes, got);
    if (error == EINTR) continue;
    // A pipe or FIFO opened without blocking (as the seam opens files on Linux) says EAGAIN
    // while its writer has not written yet.
    if ((error == EAGAIN || error == EWOULDBLOCK) && platform::wait_until_readable(fd_)) continue;
    buffer_.resize(held + (error == 0 ? got : 0));
    if (error != 0) {
      if (token.is_set()) return hasher::JobCancelled{};
      return ListReadError{failures::file_read_failed(error)};
    }
    if (got == 0) ended_ = true;
    return got;
  }
}

}  // namespace tarnwick::checksums
