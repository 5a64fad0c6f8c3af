/*
 * Produces the text of a checksum list in two steps that the caller joins. hash_files_for_list
 * runs the paths through a batch and returns one ListedFile per path, holding either a digest or
 * an error; render_list then turns those with a digest into lines. Names are made relative to the
 * list's folder first and escaped last, when the line is formatted.
 */
#include "checksums/list_writer.h"

#include <filesystem>

#include "checksums/list_algorithms.h"
#include "checksums/name_escaping.h"
#include "hasher/job_outcome.h"
#include "platform/utf8_path.h"

namespace tarnwick::checksums {

std::string format_list_line(ListStyle style, hasher::Algorithm algorithm, std::string_view name,
                             std::string_view digest) {
  // Decided once for the whole line, because the leading backslash stands before the digest or
  // tag, not before the name: the name a\b gives \HEX  a\\b in GNU form.
  const bool escaped = name_needs_escaping(name);
  std::string line = escaped ? "\\" : "";
  const std::string written_name = escaped ? escape_name(name) : std::string(name);
  if (style == ListStyle::gnu) {
    line.append(digest).append("  ").append(written_name);
  } else {
    line.append(bsd_tag(algorithm)).append(" (").append(written_name).append(") = ").append(digest);
  }
  line += '\n';
  return line;
}

std::string name_relative_to(const std::string& list_folder, const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::absolute(list_folder.empty() ? fs::path(".") : platform::path_from_utf8(list_folder)).lexically_normal();
  const fs::path file = fs::absolute(platform::path_from_utf8(path)).lexically_normal();
  // Works on the spelling alone: from /srv/lists, /srv/data/a becomes ../data/a. The result is
  // empty when no relative path exists, as between two Windows drives, and the absolute path is
  // used instead.
  const fs::path relative = file.lexically_relative(folder);
  return platform::generic_utf8_from_path(relative.empty() ? file : relative);
}

std::string render_list(const std::vector<ListedFile>& files, ListStyle style, hasher::Algorithm algorithm,
                        const std::string& list_folder) {
  std::string text;
  for (const ListedFile& file : files) {
    if (file.error.message.empty()) text += format_list_line(style, algorithm, name_relative_to(list_folder, file.path), file.digest);
  }
  return text;
}

ListHashOutcome hash_files_for_list(const std::vector<std::string>& paths, hasher::Algorithm algorithm,
                                    const hasher::CancelToken& token, const BatchEnvironment& environment) {
  hasher::HashOptions options;
  options.set(algorithm);
  std::vector<BatchFile> files;
  files.reserve(paths.size());
  for (const std::string& path : paths) {
    platform::FileStatus status;
    // A file that cannot be looked at stays in the batch with size 0, which keeps batch indexes
    // equal to those of `paths`.
    const bool known = environment.os.stat_path(path, status) == 0 && status.is_regular;
    files.push_back({path, options, known ? status.size : 0, {}});
  }

  // Sized before the batch starts, so that each result can be stored by its index.
  std::vector<ListedFile> listed(paths.size());
  const FileDone file_done = [&](std::size_t index, const hasher::FileJobOutcome& outcome) {
    listed[index].path = paths[index];
    if (const auto* done = std::get_if<hasher::FileHashes>(&outcome)) {
      // Only one algorithm was set, so the first hash is the one asked for.
      listed[index].digest = done->hashes.at(0).hash;
    } else if (const auto* error = std::get_if<hasher::JobError>(&outcome)) {
      listed[index].error = *error;
    } else if (const auto* failed = std::get_if<hasher::JobFailed>(&outcome)) {
      listed[index].error = hasher::hash_task_failed(*failed);
    }
  };
  BatchOutcome outcome = hash_file_batch(files, token, environment, file_done);
  if (auto* failed = std::get_if<hasher::JobFailed>(&outcome)) return std::move(*failed);
  if (std::holds_alternative<hasher::JobCancelled>(outcome)) return hasher::JobCancelled{};
  return listed;
}

}  // namespace tarnwick::checksums
