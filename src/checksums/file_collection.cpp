#include "checksums/file_collection.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include "checksums/file_identity.h"
#include "failures/file_errors.h"
#include "platform/path_syntax.h"

namespace tarnwick::checksums {
namespace {

using failures::Code;
using platform::EntryKind;

// A folder already ending in a separator gets no second one: "a/" and "b" give "a/b", and so do
// "a" and "b" where the separator is "/".
std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || platform::is_separator(folder.back())) return folder + name;
  return folder + platform::separator_after(folder) + name;
}

// One collection: what has been listed so far, so that overlapping picks list each entry once.
// A folder entry is told by its folder (device and inode, or its normal path) and its name.
class Collection {
 public:
  Collection(platform::Os& os, const hasher::CancelToken* token, const CollectEnvironment* environment)
      : os_(os), token_(token), environment_(environment) {}

  // False when the token stopped it.
  bool add(const std::string& input, bool recursive) {
    if (stopped()) return false;
    platform::FileStatus status;
    if (const platform::SystemError error = os_.stat_path(input, status)) {
      out_.skipped.push_back({input, failures::file_open_failed(error), true});
    } else if (status.is_directory) {
      if (!recursive) {
        out_.skipped.push_back({input, failures::path_is_directory(), true});
        return true;
      }
      // By path bytes, as `sort` in the C locale would: "a-c" before "a/b".
      const std::size_t first = out_.files.size();
      if (!walk(input, status)) return false;
      std::sort(out_.files.begin() + static_cast<std::ptrdiff_t>(first), out_.files.end());
    } else if (status.is_regular) {
      add_named_file(input);
    } else {
      out_.skipped.push_back({input, failures::path_not_regular(), true});
    }
    return true;
  }

  FileCollection take() { return std::move(out_); }

 private:
  bool stopped() const { return token_ != nullptr && token_->is_set(); }

  FileKey folder_key(const std::string& folder) {
    platform::FileStatus status;
    const bool known = os_.stat_path(folder, status) == 0;
    return file_key(folder, known ? &status : nullptr);
  }

  void add_named_file(const std::string& path) {
    const std::string folder(platform::folder_of(path));
    std::pair<FileKey, std::string> entry{folder_key(folder.empty() ? "." : folder),
                                          std::string(platform::file_name_of(path))};
    // A walk of its folder listed it already, or it was named before.
    if (walked_.count(entry.first) != 0) return;
    if (!named_.insert(std::move(entry)).second) return;
    out_.files.push_back(path);
  }

  // Depth first; only real folders are entered, which also keeps the walk out of cycles. A
  // folder walked already (named twice, or under another folder named) is not walked again.
  // The caller sorts what it finds.
  bool walk(const std::string& folder, const platform::FileStatus& status) {
    if (stopped()) return false;
    FileKey key = file_key(folder, &status);
    if (!walked_.insert(key).second) return true;
    std::vector<platform::DirectoryEntry> entries;
    if (const platform::SystemError error = os_.list_directory(folder, entries)) {
      out_.skipped.push_back({folder, failures::system_failure(Code::folder_read_failed, error), false, true});
      return true;
    }
    report();
    for (const platform::DirectoryEntry& entry : entries) {
      const std::string path = joined(folder, entry.name);
      switch (entry.kind) {
        case EntryKind::regular:
          if (named_.count({key, entry.name}) == 0) out_.files.push_back(path);
          break;
        case EntryKind::directory: {
          platform::FileStatus inner;
          if (const platform::SystemError error = os_.stat_path(path, inner)) {
            out_.skipped.push_back({path, failures::system_failure(Code::folder_read_failed, error), false, true});
          } else if (!walk(path, inner)) {
            return false;
          }
          break;
        }
        case EntryKind::linked_directory:
          out_.skipped.push_back({path, failures::failure(Code::folder_link_not_followed), false});
          break;
        case EntryKind::other:
          out_.skipped.push_back({path, failures::path_not_regular(), false});
          break;
      }
    }
    return true;
  }

  void report() {
    if (environment_ == nullptr || !environment_->progress) return;
    const auto now = environment_->clock.now();
    if (reported_ && now - last_report_ < hasher::progress_interval) return;
    reported_ = true;
    last_report_ = now;
    environment_->progress(out_.files.size());
  }

  platform::Os& os_;
  const hasher::CancelToken* token_;
  const CollectEnvironment* environment_;
  FileCollection out_;
  std::set<FileKey> walked_;                         // folders
  std::set<std::pair<FileKey, std::string>> named_;  // files named as inputs: their folder and name
  bool reported_ = false;
  hasher::MonotonicClock::time_point last_report_{};
};

}  // namespace

FileCollection collect_files(platform::Os& os, const std::vector<std::string>& inputs, bool recursive) {
  Collection collection(os, nullptr, nullptr);
  for (const std::string& input : inputs) collection.add(input, recursive);
  return collection.take();
}

CollectOutcome collect_files(platform::Os& os, const std::vector<std::string>& inputs, bool recursive,
                             const hasher::CancelToken& token, const CollectEnvironment& environment) {
  Collection collection(os, &token, &environment);
  for (const std::string& input : inputs) {
    if (!collection.add(input, recursive)) return hasher::JobCancelled{};
  }
  return collection.take();
}

}  // namespace tarnwick::checksums
