#include "checksums/list_verifier.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <unordered_map>

#include "checksums/file_batch.h"
#include "checksums/file_identity.h"
#include "checksums/list_scope.h"
#include "hasher/file_job.h"
#include "hasher/job_outcome.h"
#include "platform/path_syntax.h"

namespace tarnwick::checksums {
namespace {

// The distinct files of a list as a batch, and for each the entries that name it.
struct Plan {
  std::vector<BatchFile> files;
  std::vector<std::vector<std::size_t>> entries_of;  // per file, indexes into the list in list order
};

// One look at each spelling of a path before any file is hashed: the files' identities merge
// the entries that name one file by several spellings ("big", "./big", a link to it), the sizes
// make the progress total, and a file that is not there is reported without a job. Nothing
// when the token was set.
std::optional<Plan> plan_of(const ChecksumList& list, const std::string& base_folder, platform::Os& os,
                            const hasher::CancelToken& token) {
  Plan plan;
  std::unordered_map<std::string, std::size_t> by_path;
  std::map<FileKey, std::size_t> by_file;
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    const ListEntry& entry = list.entries[i];
    std::string path = resolve_entry_path(base_folder, entry.name);
    auto spelled = by_path.find(path);
    if (spelled == by_path.end()) {
      if (by_path.size() % 1024 == 0 && token.is_set()) return std::nullopt;
      platform::FileStatus status;
      const platform::SystemError error = os.stat_path(path, status);
      const auto [file, fresh] = by_file.try_emplace(file_key(path, error == 0 ? &status : nullptr), plan.files.size());
      if (fresh) {
        BatchFile batch_file{path, {}, 0, {}};
        if (error == ENOENT) batch_file.skip_with = hasher::open_error(error);
        if (error == 0 && status.is_regular) batch_file.size = status.size;
        plan.files.push_back(std::move(batch_file));
        plan.entries_of.emplace_back();
      }
      spelled = by_path.emplace(std::move(path), file->second).first;
    }
    for (hasher::Algorithm algorithm : entry.candidates) plan.files[spelled->second].algorithms.set(algorithm);
    plan.entries_of[spelled->second].push_back(i);
  }
  return plan;
}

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
    for (hasher::Algorithm algorithm : entry.candidates) {
      const hasher::HashResult* computed = result_for(*done, algorithm);
      if (computed != nullptr && computed->hash == entry.expected) {
        result.status = EntryStatus::ok;
        result.algorithm = algorithm;
        return result;
      }
    }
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
  if (platform::is_separator(base_folder.back())) return base_folder + name;
  return base_folder + platform::separator_after(base_folder) + name;
}

std::string list_folder(const std::string& list_path) {
  if (list_path == "-") return {};
  return std::string(platform::folder_of(list_path));
}

VerifyOutcome verify_list(const ChecksumList& list, const std::string& base_folder, const hasher::CancelToken& token,
                          const VerifyEnvironment& environment) {
  try {
    std::optional<Plan> planned = plan_of(list, base_folder, environment.os, token);
    if (!planned) return hasher::JobCancelled{};
    Plan& plan = *planned;

    std::vector<EntryResult> results(list.entries.size());
    std::vector<bool> known(list.entries.size(), false);
    std::size_t handed_on = 0;
    VerifyProgress progress;
    progress.entries_total = list.entries.size();

    // Both callbacks run under the batch's lock.
    const FileDone file_done = [&](std::size_t index, const hasher::FileJobOutcome& outcome) {
      for (std::size_t entry : plan.entries_of[index]) {
        results[entry] = judge_entry(list.entries[entry], plan.files[index].path, outcome);
        known[entry] = true;
      }
      while (handed_on < known.size() && known[handed_on]) {
        if (environment.entry_done) environment.entry_done(handed_on, results[handed_on]);
        ++handed_on;
      }
    };
    const BatchEnvironment batch_environment{
        environment.os, environment.clock, environment.processors, [&](const BatchProgress& bytes) {
          if (!environment.progress) return;
          progress.entries_done = handed_on;
          progress.bytes_done = bytes.bytes_done;
          progress.bytes_total = bytes.bytes_total;
          progress.active.clear();
          for (const ActiveFile& file : bytes.active) {
            for (std::size_t entry : plan.entries_of[file.index]) {
              progress.active.push_back({entry, file.bytes_done, file.bytes_total});
            }
          }
          std::sort(progress.active.begin(), progress.active.end(),
                    [](const ActiveEntry& a, const ActiveEntry& b) { return a.index < b.index; });
          environment.progress(progress);
        }};

    BatchOutcome outcome = hash_file_batch(plan.files, token, batch_environment, file_done);
    if (auto* failed = std::get_if<hasher::JobFailed>(&outcome)) return std::move(*failed);
    if (std::holds_alternative<hasher::JobCancelled>(outcome)) return hasher::JobCancelled{};
    return results;
  } catch (const std::exception& error) {
    return hasher::JobFailed{error.what()};
  }
}

}  // namespace tarnwick::checksums
