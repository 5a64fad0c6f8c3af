#include "cli/single_hash.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "cli/compare.h"
#include "cli/exit_status.h"
#include "cli/input_hashing.h"
#include "cli/shell_quoting.h"
#include "export/export_format.h"
#include "export/render.h"
#include "hasher/hex.h"
#include "platform/path_syntax.h"

namespace tarnwick::cli {
namespace {

std::string labels_of(const std::vector<hasher::Algorithm>& algorithms) {
  std::string labels;
  for (const hasher::Algorithm algorithm : algorithms) {
    labels += (labels.empty() ? "" : ", ") + std::string(hasher::info(algorithm).label);
  }
  return labels;
}

// Only the results of the target's candidates count: a tagged line's algorithm, or those of its
// hash's length.
int report_comparison(const std::vector<hasher::HashResult>& results, const CompareTarget& target) {
  std::string matched;
  for (const hasher::HashResult& result : results) {
    const bool candidate = std::any_of(target.candidates.begin(), target.candidates.end(),
                                       [&](hasher::Algorithm a) { return hasher::info(a).label == result.type; });
    if (candidate && same_hash(result.hash, target.digest)) matched += (matched.empty() ? "" : ", ") + result.type;
  }
  if (matched.empty()) {
    std::cerr << "No match: no result equals " << target.digest << "\n";
    return exit_failed;
  }
  std::cerr << "Match: " << matched << "\n";
  return exit_ok;
}

}  // namespace

int run_single_hash(const CliOptions& options, const hasher::CancelToken& token) {
  // parse_cli_options takes only the formats there are.
  const exporting::ExportFormat format = *exporting::parse_export_format(options.format);
  const std::string& input = options.inputs.front();
  hasher::HashOptions algorithms = options.algorithms;
  std::optional<CompareTarget> target;
  if (options.compare) {
    // What cannot be compared is bad input, found before any file is read.
    auto reading = read_compare_text(*options.compare);
    if (const auto* problem = std::get_if<std::string>(&reading)) {
      std::cerr << "tarnwick-cli: Compare: " << *problem << "\n";
      return exit_error;
    }
    target = std::move(std::get<CompareTarget>(reading));
    // A line for another file does not pass for this one's. Standard input and a text have no
    // name to hold it against: their lines are compared by the hash alone.
    const bool named_input = options.input_kind == InputKind::files && input != "-";
    if (target->name && named_input && platform::file_name_of(*target->name) != platform::file_name_of(input)) {
      std::cerr << "tarnwick-cli: This line is for " << quoted_name(*target->name) << ", not " << quoted_name(input)
                << "\n";
      return exit_failed;
    }
    if (!options.algorithms_given) {
      algorithms = {};
      for (hasher::Algorithm algorithm : target->candidates) algorithms.set(algorithm);
    } else if (std::none_of(target->candidates.begin(), target->candidates.end(),
                            [&](hasher::Algorithm a) { return algorithms.is_enabled(a); })) {
      std::cerr << "tarnwick-cli: Compare: none of the algorithms the hash can be of (" << labels_of(target->candidates)
                << ") is among those of -a\n";
      return exit_error;
    }
  }

  ProgressMeter meter(stderr);
  hasher::FileJobOutcome outcome = options.input_kind == InputKind::text ? hash_text(input, algorithms, token)
                                   : input == "-" ? hash_standard_input(algorithms, token, meter)
                                                  : hash_path(input, algorithms, token, meter);
  meter.finish();

  if (interrupted(outcome, token)) {
    std::cerr << "Cancelled\n";
    return exit_interrupted;
  }
  if (!std::holds_alternative<hasher::FileHashes>(outcome)) {
    // As the coreutils tools do: the program, then the file the error is about.
    std::cerr << "tarnwick-cli: " << (options.input_kind == InputKind::text ? "" : quoted_name(input) + ": ")
              << outcome_error_text(outcome) << "\n";
    return exit_error;
  }
  auto& results = std::get<hasher::FileHashes>(outcome).hashes;
  if (options.uppercase) {
    for (hasher::HashResult& result : results) result.hash = hasher::upper_case_hex(std::move(result.hash));
  }
  try {
    std::cout << exporting::render_export(format, results);
  } catch (const exporting::RenderError& error) {
    std::cerr << "tarnwick-cli: " << error.what() << "\n";
    return exit_error;
  }
  return target ? report_comparison(results, *target) : exit_ok;
}

}  // namespace tarnwick::cli
