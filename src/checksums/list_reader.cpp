#include "checksums/list_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <utility>

#include "checksums/list_lines.h"
#include "checksums/signature_files.h"
#include "failures/file_errors.h"
#include "hasher/file_reading.h"

namespace tarnwick::checksums {
namespace {

// Reads the lines that hold something, in order, handing each to `visit` while that returns
// true and the token (when there is one) is not set. False when it was stopped.
template <typename Visit>
bool read_lines(std::string_view content, std::string_view list_file_name, const hasher::CancelToken* token,
                Visit&& visit) {
  ListLines lines(list_file_name);
  std::size_t position = 0;
  while (position < content.size()) {
    if (token != nullptr && token->is_set()) return false;
    const std::size_t line_feed = content.find('\n', position);
    const std::size_t end = line_feed == std::string_view::npos ? content.size() : line_feed;
    std::optional<ListLine> line = lines.read(content.substr(position, end - position));
    position = line_feed == std::string_view::npos ? content.size() : line_feed + 1;
    if (line && !visit(std::move(*line))) return false;
  }
  return true;
}

// Parses into `list`; false when the token (when there is one) was set before a line.
bool parse_into(std::string_view content, std::string_view list_file_name, const hasher::CancelToken* token,
                ChecksumList& list) {
  // Room for every line that could be an entry, so that a list of millions is not copied as it
  // grows: no entry's line is shorter than an SFV line of a one-letter name ("a 00000000"). Room
  // that is never written to is never given memory.
  constexpr std::size_t shortest_entry_line = 11;
  const auto lines = static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1;
  list.entries.reserve(std::min(lines, content.size() / shortest_entry_line + 1));
  const bool read = read_lines(content, list_file_name, token, [&](ListLine&& line) {
    if (auto* entry = std::get_if<ListEntry>(&line)) {
      list.entries.push_back(std::move(*entry));
    } else if (auto* bad = std::get_if<BadLine>(&line)) {
      if (list.bad_line_count++ < max_kept_bad_lines) list.bad_lines.push_back(std::move(*bad));
    } else {
      list.pgp_signed = true;
    }
    return true;
  });
  list.entries.shrink_to_fit();
  return read;
}

}  // namespace

ChecksumList parse_checksum_list(std::string_view content, std::string_view list_file_name) {
  ChecksumList list;
  parse_into(content, list_file_name, nullptr, list);
  return list;
}

std::optional<ChecksumList> parse_checksum_list(std::string_view content, std::string_view list_file_name,
                                                const hasher::CancelToken& token) {
  ChecksumList list;
  if (!parse_into(content, list_file_name, &token, list)) return std::nullopt;
  return list;
}

std::optional<ListEntry> find_list_entry(std::string_view content, std::string_view list_file_name,
                                         const std::function<bool(const ListEntry&)>& wanted) {
  std::optional<ListEntry> found;
  read_lines(content, list_file_name, nullptr, [&](ListLine&& line) {
    auto* entry = std::get_if<ListEntry>(&line);
    if (entry == nullptr || !wanted(*entry)) return true;
    found = std::move(*entry);
    return false;
  });
  return found;
}

namespace {

constexpr std::size_t read_chunk = std::size_t{256} << 10;

// What a read gives: the bytes, why there are none, or that the token stopped it.
using Read = std::variant<std::string, ListReadError, hasher::JobCancelled>;

ListReadError too_large(std::uint64_t max_bytes) {
  return ListReadError{
      failures::failure(failures::Code::list_too_large, {{"megabytes", std::to_string(max_bytes >> 20)}})};
}

// Reads to the end, never holding more than max_bytes + 1 bytes, whatever the file's size was
// said to be: a pipe has none and a file may grow.
Read read_to_end(platform::Os& os, int fd, std::uint64_t expected_size, std::uint64_t max_bytes,
                 const hasher::CancelToken* token) {
  const std::size_t read_limit = static_cast<std::size_t>(max_bytes) + 1;
  std::string content;
  content.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(expected_size, max_bytes)) + 1);
  for (;;) {
    if (token != nullptr && token->is_set()) return hasher::JobCancelled{};
    const std::size_t held = content.size();
    const std::size_t wanted = std::min(read_chunk, read_limit - held);
    if (content.capacity() < held + wanted) {
      content.reserve(std::min(read_limit, std::max(held + wanted, content.capacity() * 2)));
    }
    content.resize(held + wanted);
    const hasher::FillResult result =
        hasher::fill_buffer(os, fd, std::span(reinterpret_cast<std::uint8_t*>(content.data()) + held, wanted));
    content.resize(held + result.filled);
    const bool would_block = result.error == EAGAIN || result.error == EWOULDBLOCK;
    if (result.error != 0 && !would_block) return ListReadError{failures::file_read_failed(result.error)};
    if (content.size() > max_bytes) return too_large(max_bytes);
    if (would_block) {
      // The bytes before the refused read are whole reads and stay.
      // A pipe or FIFO opened without blocking (as the seam opens files on Linux) says EAGAIN
      // while its writer has not written yet.
      if (!platform::wait_until_readable(fd)) return ListReadError{failures::file_read_failed(result.error)};
      continue;
    }
    if (result.filled < wanted) return content;
  }
}

Read read_standard_input(platform::Os& os, const ListReadLimits& limits, const hasher::CancelToken* token) {
  constexpr int standard_input = 0;
  platform::FileStatus status;
  std::uint64_t expected_size = 0;
  if (os.stat_fd(standard_input, status) == 0) {
    if (status.is_directory) return ListReadError{failures::path_is_directory()};
    if (status.is_regular) {
      if (status.size > limits.max_bytes) return too_large(limits.max_bytes);
      expected_size = status.size;
    } else if (limits.regular_files_only) {
      return ListReadError{failures::path_not_regular()};
    }
  }
  return read_to_end(os, standard_input, expected_size, limits.max_bytes, token);
}

Read read_named_file(platform::Os& os, const std::string& path, const ListReadLimits& limits,
                     const hasher::CancelToken* token) {
  // The system calls take a C string: a name with a NUL in it would silently name another file.
  if (path.find('\0') != std::string::npos) return ListReadError{failures::file_open_failed(EINVAL)};
  int fd = -1;
  if (const platform::SystemError error = os.open_read_sequential(path, fd)) {
    // A socket cannot be opened at all (ENXIO): say what it is, as for the other special files.
    platform::FileStatus status;
    if (error == ENXIO && limits.regular_files_only && os.stat_path(path, status) == 0 && !status.is_regular &&
        !status.is_directory) {
      return ListReadError{failures::path_not_regular()};
    }
    return ListReadError{failures::file_open_failed(error)};
  }
  platform::FileHandle file(os, fd);
  platform::FileStatus status;
  if (const platform::SystemError error = os.stat_fd(fd, status)) {
    return ListReadError{failures::file_metadata_failed(error)};
  }
  if (status.is_directory) return ListReadError{failures::path_is_directory()};
  // Pipes and FIFOs are read too ("<(...)" in a shell), bounded like any file, unless the caller
  // looks at files nobody named and must not wait on one.
  std::uint64_t expected_size = 0;
  if (status.is_regular) {
    if (status.size > limits.max_bytes) return too_large(limits.max_bytes);
    expected_size = status.size;
  } else if (limits.regular_files_only) {
    return ListReadError{failures::path_not_regular()};
  }
  return read_to_end(os, fd, expected_size, limits.max_bytes, token);
}

Read read_list(platform::Os& os, const std::string& path, const ListReadLimits& limits,
               const hasher::CancelToken* token) {
  if (token != nullptr && token->is_set()) return hasher::JobCancelled{};
  try {
    Read content = path == "-" ? read_standard_input(os, limits, token) : read_named_file(os, path, limits, token);
    if (const auto* text = std::get_if<std::string>(&content)) {
      if (auto refusal = signature_refusal(path, *text)) return ListReadError{std::move(*refusal)};
    }
    return content;
  } catch (const std::exception& error) {
    return ListReadError{failures::file_read_failed(error)};
  }
}

}  // namespace

std::variant<std::string, ListReadError> read_list_file(platform::Os& os, const std::string& path,
                                                        const ListReadLimits& limits) {
  Read content = read_list(os, path, limits, nullptr);
  if (auto* text = std::get_if<std::string>(&content)) return std::move(*text);
  return std::get<ListReadError>(std::move(content));  // without a token, never JobCancelled
}

ListRead read_list_file(platform::Os& os, const std::string& path, const ListReadLimits& limits,
                        const hasher::CancelToken& token) {
  return read_list(os, path, limits, &token);
}

ListLoad load_checksum_list(platform::Os& os, const std::string& path, const ListReadLimits& limits,
                            const hasher::CancelToken& token) {
  Read content = read_list(os, path, limits, &token);
  if (auto* error = std::get_if<ListReadError>(&content)) return std::move(*error);
  if (std::holds_alternative<hasher::JobCancelled>(content)) return hasher::JobCancelled{};
  try {
    std::optional<ChecksumList> list = parse_checksum_list(std::get<std::string>(content), path, token);
    if (!list) return hasher::JobCancelled{};
    return std::move(*list);
  } catch (const std::exception& error) {
    return ListReadError{failures::file_read_failed(error)};
  }
}

}  // namespace tarnwick::checksums
