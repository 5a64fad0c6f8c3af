#pragma once
// A checksum list read as it comes, a chunk at a time, its lines handed on as each is whole:
// what is held is one chunk and the line being read, whatever the list's length, and the lines
// of a pipe are there as soon as they arrive. The lines are read as parse_checksum_list reads
// them (list_lines.h).

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "checksums/list_lines.h"
#include "checksums/list_reader.h"
#include "hasher/cancel_registry.h"
#include "hasher/hash_options.h"
#include "hasher/job_outcome.h"
#include "platform/os.h"

namespace tarnwick::checksums {

// What one read of the list asks for: a few thousand lines.
inline constexpr std::size_t stream_read_bytes = std::size_t{256} << 10;

// A line longer than this is not held: it is a bad line, known by its start. (No list that
// read_list_file takes reads otherwise.)
inline constexpr std::size_t max_stream_line_bytes = max_list_bytes;

// Where a verification takes the lines of a list from, one at a time in list order: a list
// being read as it comes (ListStream), or entries already held (list_verifier.h).
class ListLineSource {
 public:
  virtual ~ListLineSource() = default;

  // The next line of those at hand that holds something; nothing when more must be read first
  // (read_more) or the list has ended.
  virtual std::optional<ListLine> next_line() = 0;

  // Waits for more of the list: the number of bytes read, 0 once the list has ended; a read
  // that fails is a ListReadError, a wait stopped by the token JobCancelled.
  virtual std::variant<std::size_t, ListReadError, hasher::JobCancelled> read_more(const hasher::CancelToken& token) = 0;

  virtual bool ended() const = 0;
};

class ListStream final : public ListLineSource {
 public:
  // Opens the list at `path` ("-": standard input) as read_list_file does, with its texts for a
  // list that cannot be read ("Failed to open file: ...", "Selected path is a directory, not a
  // file"), but with no bound on its length. A list named as a detached signature is (".asc",
  // ".sig"...: signature_files.h) is read whole, as read_list_file reads it, to be refused when
  // it is one.
  static std::variant<ListStream, ListReadError> open(platform::Os& os, const std::string& path);

  // A text held whole (the part of a list its signature covers, signatures/signed_text.h), its
  // lines numbered from `first_line`, as lines of the list named `list_file_name`.
  static ListStream of_text(platform::Os& os, std::string text, std::string_view list_file_name,
                            std::size_t first_line);

  ListStream(ListStream&&) noexcept = default;
  ListStream(const ListStream&) = delete;
  ListStream& operator=(const ListStream&) = delete;
  ListStream& operator=(ListStream&&) = delete;

  // As ListLines::keep_only.
  void keep_only(const hasher::HashOptions& algorithms) { lines_.keep_only(algorithms); }

  // The next line of those read so far that holds something, in list order; nothing when the
  // next one is not whole yet (read_more) or the list has ended.
  std::optional<ListLine> next_line() override;

  // Reads what comes next of the list, waiting for it (a pipe, a FIFO, a terminal): the number
  // of bytes read, 0 once the list has ended. A read that fails is a ListReadError ("Failed to
  // read file: ..."), unless the token was set (the wait of an interruptible read stopped):
  // JobCancelled.
  std::variant<std::size_t, ListReadError, hasher::JobCancelled> read_more(const hasher::CancelToken& token) override;

  bool ended() const override { return ended_; }

  // The bytes read and not yet handed on as lines: before the first next_line, what has been
  // read of the list so far (read_more adds to it).
  std::string_view held() const { return std::string_view(buffer_).substr(start_); }

 private:
  // `file` holds the list's descriptor, or none for standard input.
  ListStream(platform::Os& os, platform::FileHandle file, std::string_view list_file_name, std::size_t first_line = 1);

  // The line from `start_` to `end` (without its line feed) as the list holds it.
  std::optional<ListLine> take(std::size_t end, bool whole);

  platform::Os* os_;
  platform::FileHandle file_;
  int fd_;  // the file's, or standard input's
  ListLines lines_;
  std::string buffer_;     // bytes read and not yet handed on, from start_
  std::size_t start_ = 0;  // of the line being read
  std::size_t scanned_ = 0;  // the line being read has no line feed before this
  bool skipping_ = false;  // the rest of a line too long to hold is being passed over
  bool ended_ = false;
};

}  // namespace tarnwick::checksums
