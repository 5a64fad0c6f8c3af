#pragma once
// Verifying the entries of a checksum list: every entry's file is hashed with the engine's file
// job, with only the algorithms its entries need, once per distinct file among the entries planned
// together (entries naming one file by several spellings or links share it: file_identity.h);
// independent files run in parallel on all processors. The entries go through the window of the
// list stream's verification (list_stream_verifier.h), so that what is held while a list of
// millions is verified does not grow with it. Nothing is written.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "checksums/checksum_list.h"
#include "failures/failure.h"
#include "hasher/cancel_registry.h"
#include "hasher/catalogue.h"
#include "hasher/job_outcome.h"
#include "hasher/monotonic_clock.h"
#include "platform/os.h"

namespace tarnwick::checksums {

enum class EntryStatus {
  ok,       // a candidate's digest equals the expected one
  failed,   // the file was read and no candidate matched
  missing,  // the file does not exist
  error,    // the file could not be hashed: a folder, a special file, a read error...
};

// "ok", "failed", "missing", "error": the status in the commands' answers and in reports.
std::string_view status_code(EntryStatus status);

struct EntryResult {
  EntryStatus status = EntryStatus::error;
  // ok: the algorithm that matched; failed: the first candidate (whose digest is `actual`).
  std::optional<hasher::Algorithm> algorithm;
  // The entry's name leads out of the list's folder (leaves_list_folder): its digest is not kept.
  bool outside = false;
  std::string actual;  // failed, unless outside: the digest computed with `algorithm`
  // missing and error: the file job's error ("Failed to open file: ...", file_open_failed), or
  // the text of a job that failed ("Hash task failed: ...")
  failures::Failure error;
  // The path that was opened: the name resolved against the list's folder, that of the first
  // entry naming the file when several do.
  std::string path;
};

// An entry whose file is being read at the moment of a progress report.
struct ActiveEntry {
  std::size_t index = 0;          // into the list's entries
  std::uint64_t bytes_done = 0;   // of its file, read so far
  std::uint64_t bytes_total = 0;  // its file's size when its job opened it
};

struct VerifyProgress {
  std::size_t entries_done = 0;
  std::size_t entries_total = 0;
  std::uint64_t bytes_done = 0;
  // The sizes of the distinct files of the entries planned so far, as first seen: the whole
  // list's once bytes_total_known (at once for a list of up to stream_window_lines entries).
  std::uint64_t bytes_total = 0;
  bool bytes_total_known = false;
  // Every entry naming a file that is being read, in list order; empty when no file is.
  std::vector<ActiveEntry> active;
};

struct VerifyEnvironment {
  platform::Os& os;
  hasher::MonotonicClock& clock;  // read from several threads at once
  unsigned processors;  // logical processors (see hasher::logical_processor_count)
  // Progress, at most every 50 ms and once at the end; called on one thread at a time.
  std::function<void(const VerifyProgress&)> progress;
  // Each entry's result as soon as it and every entry before it are known: in list order,
  // exactly once per entry, on one thread at a time. May be empty.
  std::function<void(std::size_t index, const EntryResult&)> entry_done;
};

// The name as opened: absolute names stay, relative ones go under `base_folder` (the list's
// folder; "" for the working directory).
std::string resolve_entry_path(const std::string& base_folder, const std::string& name);

// The folder a list's entries are relative to: the folder of `list_path`, or "" for standard
// input ("-") and for a list in the working directory.
std::string list_folder(const std::string& list_path);

// The result of `entry`, whose file was opened at `path` and hashed (or not) with `outcome`.
EntryResult judge_entry(const ListEntry& entry, const std::string& path, const hasher::FileJobOutcome& outcome);

// Ends once every entry's result has been handed to entry_done (std::monostate); JobCancelled
// when the token was set before. Never throws: a failure of the machinery (memory ran out, a
// callback threw) is JobFailed.
using VerifyOutcome = std::variant<std::monostate, hasher::JobCancelled, hasher::JobFailed>;

VerifyOutcome verify_list(const ListEntries& entries, const std::string& base_folder,
                          const hasher::CancelToken& token, const VerifyEnvironment& environment);

}  // namespace tarnwick::checksums
