#pragma once
// Verifying a checksum list as it is read (list_stream.h), for a list of any length: its lines
// go through a window of at most stream_window_lines lines (and stream_window_bytes of them),
// read but not yet handed on. The entries read together are planned as verify_list plans a
// whole list: one job per distinct file, with only the algorithms its entries need. The jobs
// run on all processors, and each line is handed on, in list order, as soon as it and every
// line before it are known. Memory does not grow with the list: a line leaves the window as it
// is handed on.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "checksums/list_lines.h"
#include "checksums/list_reader.h"
#include "checksums/list_stream.h"
#include "checksums/list_verifier.h"
#include "hasher/cancel_registry.h"
#include "hasher/job_outcome.h"
#include "hasher/monotonic_clock.h"
#include "platform/os.h"

namespace tarnwick::checksums {

// Enough for every processor to have files to hash while the line before them waits for a
// large file, and little to hold: a few hundred bytes a line.
inline constexpr std::size_t stream_window_lines = 4096;
// For lists of very long names: the window holds fewer lines rather than more memory.
inline constexpr std::size_t stream_window_bytes = std::size_t{8} << 20;

// A line whose entry's file is being read at the moment of a progress report.
struct ActiveLine {
  std::uint64_t sequence = 0;     // the line's place among the lines handed on, from 0
  std::uint64_t bytes_done = 0;   // of its file, read so far
  std::uint64_t bytes_total = 0;  // its file's size when first seen
};

struct StreamProgress {
  std::uint64_t bytes_done = 0;  // never above bytes_total
  // The sizes of the distinct files of the entries read so far, as first seen (a file named in
  // two reads of the list counts twice).
  std::uint64_t bytes_total = 0;
  bool total_known = false;  // the list has been read to its end: bytes_total is its own
  // Every line naming a file that is being read, by sequence; empty when no file is.
  std::vector<ActiveLine> active;
};

struct StreamEnvironment {
  platform::Os& os;  // for the entries' files
  hasher::MonotonicClock& clock;  // read from several threads at once
  unsigned processors;
  // At most every 50 ms, and once at the end of a completed verification.
  std::function<void(const StreamProgress&)> progress;
  // Each line that holds something, as soon as it and every line before it are known, in list
  // order (the order of the sequences), exactly once: an entry with its result, a bad line or the start of a signed message
  // with none. Called on one thread at a time (not always the caller's), never beside
  // `progress`.
  std::function<void(const ListLine& line, const EntryResult* result)> line_done;
};

// Ends when the list has been read to its end and every line handed on (std::monostate); as the
// ListReadError of a read of the list that failed, once every line read before it has been
// handed on; as JobCancelled when the token stopped it; as JobFailed when the machinery failed
// (memory ran out, a callback threw). Never throws.
using StreamOutcome = std::variant<std::monostate, ListReadError, hasher::JobCancelled, hasher::JobFailed>;

StreamOutcome verify_list_stream(ListLineSource& list, const std::string& base_folder, const hasher::CancelToken& token,
                                 const StreamEnvironment& environment);

}  // namespace tarnwick::checksums
