/*
 * Turns a parsed checksum list into one verdict per entry. verify_list presents the entries as a
 * line source that has already been read to its end and gives it to verify_list_stream, which does
 * the hashing; two callbacks translate the stream's reports about lines into reports about
 * entries. Both callbacks share one counter of the lines handed back so far, which is also the
 * index of the next entry. judge_entry and the path helpers keep no state and depend only on their
 * arguments.
 */
#include "checksums/list_verifier.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "checksums/list_stream.h"
#include "checksums/list_stream_verifier.h"
#include "checksums/list_scope.h"
#include "hasher/file_job.h"
#include "hasher/job_outcome.h"
#include "platform/path_syntax.h"

namespace tarnwick::checksums {
namespace {

// The entries of a list, handed to the stream's verification as the lines of a list read to
// its end.
class EntryLines final : public ListLineSource {
 public:
  explicit EntryLines(const ListEntries& entries) : entries_(entries) {}

  std::optional<ListLine> next_line() override {
    if (next_ == entries_.size()) return std::nullopt;
    return ListLine(entries_[next_++]);
  }

  // The entries are in memory from the start, so there is nothing to fetch and neither a read
  // error nor a cancellation can come from here.
  std::variant<std::size_t, ListReadError, hasher::JobCancelled> read_more(const hasher::CancelToken&) override {
    return std::size_t{0};
  }

  bool ended() const override { return next_ == entries_.size(); }

 private:
  // Held by reference: the list must outlive this object and must not change while lines are drawn
  // from it.
  const ListEntries& entries_;
  std::size_t next_ = 0;
};

// Matches by the catalogue's label, since a result carries its type as text. The pointer leads
// into `done` and is valid only as long as that is; null means the algorithm was not computed.
const hasher::HashResult* result_for(const hasher::FileHashes& done, hasher::Algorithm algorithm) {
  const std::string_view label = hasher::info(algorithm).label;
  const auto found = std::find_if(done.hashes.begin(), done.hashes.end(),
                                  [&](const hasher::HashResult& result) { return result.type == label; });
  return found == done.hashes.end() ? nullptr : &*found;
}

}  // namespace

EntryResult judge_entry(const ListEntry& entry, const std::string& path, const hasher::FileJobOutcome& outcome) {
  EntryResult result;
  result.path = path;
  result.outside = leaves_list_folder(entry.name);
  if (const auto* done = std::get_if<hasher::FileHashes>(&outcome)) {
    // The first candidate that matches wins. Digests are compared as exact text, so both sides
    // must use the same letter case.
    for (hasher::Algorithm algorithm : entry.candidates) {
      const hasher::HashResult* computed = result_for(*done, algorithm);
      if (computed != nullptr && computed->hash == entry.expected) {
        result.status = EntryStatus::ok;
        result.algorithm = algorithm;
        return result;
      }
    }
    // An entry without candidates also ends here, with neither an algorithm nor a digest.
    result.status = EntryStatus::failed;
    if (!entry.candidates.empty()) {
      result.algorithm = entry.candidates.front();
      const hasher::HashResult* first = result.outside ? nullptr : result_for(*done, entry.candidates.front());
      if (first != nullptr) result.actual = first->hash;
    }
    return result;
  }
  if (const auto* error = std::get_if<hasher::JobError>(&outcome)) {
    // Missing at the first look, or gone by the time its job looked.
    result.status = error->cause == ENOENT ? EntryStatus::missing : EntryStatus::error;
    result.error = *error;
  } else if (const auto* failed = std::get_if<hasher::JobFailed>(&outcome)) {
    result.status = EntryStatus::error;
    result.error = hasher::hash_task_failed(*failed);
  }
  // An outcome that is none of the three types tested above keeps the default status, error, with
  // an empty failure.
  return result;
}

std::string_view status_code(EntryStatus status) {
  switch (status) {
    case EntryStatus::ok: return "ok";
    case EntryStatus::failed: return "failed";
    case EntryStatus::missing: return "missing";
    case EntryStatus::error: return "error";
  }
  return "error";
}

std::string resolve_entry_path(const std::string& base_folder, const std::string& name) {
  if (base_folder.empty() || platform::is_absolute_path(name)) return name;
  // "/srv/" and "a.txt" give "/srv/a.txt", without a second separator.
  if (platform::is_separator(base_folder.back())) return base_folder + name;
  return base_folder + platform::separator_after(base_folder) + name;
}

std::string list_folder(const std::string& list_path) {
  if (list_path == "-") return {};
  return std::string(platform::folder_of(list_path));
}

VerifyOutcome verify_list(const ListEntries& entries, const std::string& base_folder,
                          const hasher::CancelToken& token, const VerifyEnvironment& environment) {
  EntryLines lines(entries);
  // Every line is an entry: a line's sequence is its entry's index. Both callbacks run on one
  // thread at a time, never beside each other.
  std::size_t handed_on = 0;
  StreamEnvironment stream_environment{
      environment.os, environment.clock, environment.processors,
      [&](const StreamProgress& stream) {
        if (!environment.progress) return;
        VerifyProgress progress{handed_on, entries.size(), stream.bytes_done, stream.bytes_total, stream.total_known, {}};
        progress.active.reserve(stream.active.size());
        for (const ActiveLine& line : stream.active) {
          progress.active.push_back({static_cast<std::size_t>(line.sequence), line.bytes_done, line.bytes_total});
        }
        environment.progress(progress);
      },
      [&](const ListLine&, const EntryResult* result) {
        // The index is passed before it is advanced, so the first entry gets 0. The count advances
        // even when there is no result or no callback, or later indexes would be wrong.
        if (result != nullptr && environment.entry_done) environment.entry_done(handed_on, *result);
        ++handed_on;
      }};
  StreamOutcome outcome = verify_list_stream(lines, base_folder, token, stream_environment);
  if (auto* failed = std::get_if<hasher::JobFailed>(&outcome)) return std::move(*failed);
  if (std::holds_alternative<hasher::JobCancelled>(outcome)) return hasher::JobCancelled{};
  // JobFailed holds only text, so just the error's message is passed on.
  if (auto* error = std::get_if<ListReadError>(&outcome)) return hasher::JobFailed{error->message};
  return std::monostate{};
}

}  // namespace tarnwick::checksums
