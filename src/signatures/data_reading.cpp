/*
 * Brings data to the signature checks pulled in pieces, pushed in pieces, or held whole under a
 * size limit. Bytes already in memory are used in place, while paths go through open_regular_file,
 * which turns away whatever is not a regular file. DataPuller keeps its position, end and error
 * between calls, and read_pieces is a loop around it for files. The whole-file readers test the
 * size twice, from the file's status and again on the bytes read.
 */
#include "signatures/data_reading.h"

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "failures/file_errors.h"
#include "hasher/file_reading.h"

namespace tarnwick::signatures {
namespace {

using failures::Code;

constexpr std::size_t piece_bytes = std::size_t{256} << 10;

// The error `code` about a file larger than `max_bytes`, which its text says in MiB.
failures::Failure too_large(Code code, std::uint64_t max_bytes) {
  return failures::failure(code, {{"mebibytes", std::to_string(max_bytes >> 20)}});
}

struct OpenFile {
  platform::FileHandle handle;
  std::uint64_t size = 0;
};

std::variant<OpenFile, failures::Failure> open_regular_file(platform::Os& os, const std::string& path) {
  // The system calls take a C string: a name with a NUL in it would silently name another file.
  if (path.find('\0') != std::string::npos) return failures::file_open_failed(EINVAL);
  int fd = -1;
  if (const platform::SystemError error = os.open_read_sequential(path, fd)) {
    return failures::file_open_failed(error);
  }
  // The descriptor goes into its handle before the status is read, so that the early returns below
  // do not have to deal with it.
  OpenFile file{platform::FileHandle(os, fd), 0};
  platform::FileStatus status;
  if (const platform::SystemError error = os.stat_fd(fd, status)) {
    return failures::file_metadata_failed(error);
  }
  // Signatures and their data are files someone published: a pipe or a device is refused rather
  // than waited on.
  if (auto refusal = failures::not_a_regular_file(status)) return std::move(*refusal);
  file.size = status.size;
  return file;
}

// Reads to the end into `out`, holding at most max_bytes + 1 bytes: a file may grow after its
// size was read. False with `error` set on a failed read; true with more than max_bytes held
// when the file is larger.
bool read_bounded(platform::Os& os, int fd, std::uint64_t max_bytes, std::string& out, failures::Failure& error) {
  // The one byte past the limit is what tells a file of exactly max_bytes from a larger one.
  const std::size_t limit = static_cast<std::size_t>(max_bytes) + 1;
  for (;;) {
    const std::size_t held = out.size();
    // Callers pass `out` empty, so `held` is at most max_bytes here and `wanted` at least 1. With
    // a limit of 1 MiB, four full pieces of 256 KiB reach it exactly; the fifth round asks for a
    // single byte, and getting it means the file is too large.
    const std::size_t wanted = std::min(piece_bytes, limit - held);
    out.resize(held + wanted);
    const hasher::FillResult result =
        hasher::fill_buffer(os, fd, std::span(reinterpret_cast<std::uint8_t*>(out.data()) + held, wanted));
    // Cuts off the part of the piece that was not filled, so the size of `out` counts only bytes
    // read, after a failed read too.
    out.resize(held + result.filled);
    if (result.error != 0) {
      error = failures::file_read_failed(result.error);
      return false;
    }
    if (result.filled < wanted || out.size() > max_bytes) return true;
  }
}

}  // namespace

std::ptrdiff_t DataPuller::pull(void* buffer, std::size_t size) {
  // A failure sticks: later calls give -1 again without touching the file.
  if (error_) return -1;
  // A request for 0 bytes also returns 0, but does not mark the end.
  if (ended_ || size == 0) return 0;
  if (const auto* bytes = std::get_if<std::string_view>(&data_)) {
    const std::size_t count = std::min(size, bytes->size() - consumed_);
    std::memcpy(buffer, bytes->data() + consumed_, count);
    consumed_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }
  const SignedFile& signed_file = std::get<SignedFile>(data_);
  // The file is opened on the first pull, so a failure to open it reaches the reader as a failed
  // pull.
  if (!file_) {
    auto opened = open_regular_file(signed_file.os, signed_file.path);
    if (auto* error = std::get_if<failures::Failure>(&opened)) {
      error_ = std::move(*error);
      return -1;
    }
    file_.emplace(std::move(std::get<OpenFile>(opened).handle));
  }
  const hasher::FillResult result =
      hasher::fill_buffer(signed_file.os, file_->fd(), std::span(static_cast<std::uint8_t*>(buffer), size));
  if (result.error != 0) {
    error_ = failures::file_read_failed(result.error);
    return -1;
  }
  // A short fill marks the end, but its bytes are still returned and the next call gives 0. Pulled
  // 256 KiB at a time, a 600 KiB file gives 256, 256 and 88 KiB, then 0.
  if (result.filled < size) ended_ = true;
  return static_cast<std::ptrdiff_t>(result.filled);
}

std::optional<failures::Failure> read_pieces(const SignedData& data,
                                             const std::function<void(std::string_view)>& take) {
  if (const auto* bytes = std::get_if<std::string_view>(&data)) {
    // Held data comes as one piece, however large and even when empty; an empty file leads to no
    // call of `take`.
    take(*bytes);
    return std::nullopt;
  }
  DataPuller puller(data);
  std::vector<char> buffer(piece_bytes);
  for (;;) {
    const std::ptrdiff_t got = puller.pull(buffer.data(), buffer.size());
    if (got < 0) return puller.error();
    if (got == 0) return std::nullopt;
    // The view holds only during the call, because the next pull writes over the buffer.
    take(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
}

// The view returned looks into the caller's bytes or into `storage`, so `storage` has to outlive
// it and stay unchanged.
std::variant<std::string_view, failures::Failure> whole_data(const SignedData& data, std::uint64_t max_bytes,
                                                             std::string& storage) {
  if (const auto* bytes = std::get_if<std::string_view>(&data)) {
    if (bytes->size() > max_bytes) return too_large(Code::signed_data_too_large, max_bytes);
    return *bytes;
  }
  const SignedFile& signed_file = std::get<SignedFile>(data);
  auto opened = open_regular_file(signed_file.os, signed_file.path);
  if (auto* error = std::get_if<failures::Failure>(&opened)) return std::move(*error);
  const OpenFile& file = std::get<OpenFile>(opened);
  // Refusing here, before the reserve, keeps the allocation within max_bytes.
  if (file.size > max_bytes) return too_large(Code::signed_data_too_large, max_bytes);
  storage.clear();
  storage.reserve(static_cast<std::size_t>(file.size));
  failures::Failure error;
  if (!read_bounded(signed_file.os, file.handle.fd(), max_bytes, storage, error)) return error;
  // read_bounded also returns true when it stopped one byte past the limit, so the size has to be
  // tested again.
  if (storage.size() > max_bytes) return too_large(Code::signed_data_too_large, max_bytes);
  return std::string_view(storage);
}

std::variant<SmallFile, SmallFileError> read_small_file(platform::Os& os, const std::string& path,
                                                        std::uint64_t max_bytes, Code too_large_code) {
  auto opened = open_regular_file(os, path);
  if (auto* error = std::get_if<failures::Failure>(&opened)) return SmallFileError{std::move(*error)};
  const OpenFile& file = std::get<OpenFile>(opened);
  // One error serves both tests: the size the status gave, and the size found by reading if the
  // file grew.
  const SmallFileError larger{too_large(too_large_code, max_bytes)};
  if (file.size > max_bytes) return larger;
  SmallFile small;
  small.bytes.reserve(static_cast<std::size_t>(file.size));
  failures::Failure error;
  if (!read_bounded(os, file.handle.fd(), max_bytes, small.bytes, error)) return SmallFileError{std::move(error)};
  if (small.bytes.size() > max_bytes) return larger;
  return small;
}

}  // namespace tarnwick::signatures
