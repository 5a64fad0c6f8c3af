#include "cli/list_output.h"

#include <iostream>
#include <utility>

#include "checksums/file_collection.h"
#include "checksums/list_writer.h"
#include "cli/exit_status.h"
#include "cli/input_hashing.h"
#include "cli/shell_quoting.h"
#include "hasher/hex.h"
#include "hasher/job_outcome.h"
#include "hasher/path_choice.h"
#include "platform/process.h"

namespace tarnwick::cli {
namespace {

std::string with_case(std::string digest, bool uppercase) {
  return uppercase ? hasher::upper_case_hex(std::move(digest)) : digest;
}

}  // namespace

int run_list_output(const CliOptions& options, const hasher::CancelToken& token) {
  platform::Os& os = platform::interruptible_os();
  const hasher::Algorithm algorithm = list_algorithm(options);
  const checksums::ListStyle style = options.tag ? checksums::ListStyle::bsd_tag : checksums::ListStyle::gnu;
  hasher::HashOptions one;
  one.set(algorithm);

  // The inputs without a name, whose lines name them "-": the text, and standard input, which
  // cannot wait in a batch. Each "-" reads standard input anew, as sha256sum does (a pipe read to
  // its end gives the empty input's line the second time).
  const auto unnamed = [&](const std::string& input) { return options.input_kind == InputKind::text || input == "-"; };
  int status = exit_ok;
  std::vector<hasher::FileJobOutcome> unnamed_outcomes;
  std::vector<std::string> named;
  for (const std::string& input : options.inputs) {
    if (!unnamed(input)) {
      named.push_back(input);
      continue;
    }
    ProgressMeter meter(stderr);
    unnamed_outcomes.push_back(options.input_kind == InputKind::text ? hash_text(input, one, token)
                                                                     : hash_standard_input(one, token, meter));
    meter.finish();
    if (interrupted(unnamed_outcomes.back(), token)) {
      std::cerr << "Cancelled\n";
      return exit_interrupted;
    }
  }

  // Each input's files, kept apart so that the lines come out in the order of the inputs.
  std::vector<std::string> files;
  std::vector<std::pair<std::size_t, std::size_t>> range_of_input;  // [begin, end) in `files`
  for (const std::string& input : named) {
    checksums::FileCollection collection = checksums::collect_files(os, {input}, options.recursive);
    for (const checksums::SkippedPath& skipped : collection.skipped) {
      std::cerr << "tarnwick-cli: " << quoted_name(skipped.path) << ": " << skipped.reason.message << "\n";
      // A list without what was asked for fails; a link not followed or a FIFO left out does not.
      if (skipped.named || skipped.unread_folder) status = exit_failed;
    }
    range_of_input.emplace_back(files.size(), files.size() + collection.files.size());
    files.insert(files.end(), collection.files.begin(), collection.files.end());
  }

  ProgressMeter meter(stderr);
  const checksums::BatchEnvironment environment{
      os, hasher::steady_clock_source(), hasher::logical_processor_count(os),
      [&](const checksums::BatchProgress& progress) { meter.update(progress.bytes_done, progress.bytes_total, true); }};
  checksums::ListHashOutcome outcome = checksums::hash_files_for_list(files, algorithm, token, environment);
  meter.finish();
  if (std::holds_alternative<hasher::JobCancelled>(outcome)) {
    std::cerr << "Cancelled\n";
    return exit_interrupted;
  }
  if (const auto* failed = std::get_if<hasher::JobFailed>(&outcome)) {
    std::cerr << "tarnwick-cli: " << hasher::hash_task_failed(*failed) << "\n";
    return exit_error;
  }
  const auto& listed = std::get<std::vector<checksums::ListedFile>>(outcome);

  const auto print = [&](const std::string& name, const std::string& digest, const std::string& error) {
    if (error.empty()) {
      std::cout << checksums::format_list_line(style, algorithm, name, with_case(digest, options.uppercase));
    } else {
      std::cerr << "tarnwick-cli: " << quoted_name(name) << ": " << error << "\n";
      status = exit_failed;
    }
  };
  std::size_t named_index = 0;
  std::size_t unnamed_index = 0;
  for (const std::string& input : options.inputs) {
    if (!unnamed(input)) {
      const auto [begin, end] = range_of_input[named_index++];
      for (std::size_t i = begin; i < end; ++i) print(listed[i].path, listed[i].digest, listed[i].error.message);
    } else {
      const hasher::FileJobOutcome& outcome_of_input = unnamed_outcomes[unnamed_index++];
      const auto* done = std::get_if<hasher::FileHashes>(&outcome_of_input);
      print("-", done != nullptr ? done->hashes.at(0).hash : "", outcome_error_text(outcome_of_input));
    }
  }
  return status;
}

}  // namespace tarnwick::cli
