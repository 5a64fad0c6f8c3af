/*
 * Carries one hashing job from the parsed options to an exit status. The format and the hash to
 * compare with are checked first, then the input is hashed by one of three routes, and the outcome
 * becomes either an error message or a rendered export. Only the export goes to standard output;
 * progress, errors and the verdict go to standard error, so redirected output holds nothing else.
 * The comparison comes last, so a mismatch changes the exit status but not what was exported.
 */
#include "cli/single_hash.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "checksums/list_algorithms.h"
#include "cli/compare.h"
#include "cli/exit_status.h"
#include "cli/input_hashing.h"
#include "export/export_format.h"
#include "export/render.h"

namespace tarnwick::cli {
namespace {

// Gathers each matching type instead of stopping at the first, so two matches A and B are reported
// as "Match: A, B". A mismatch returns exit_failed, where bad input returns exit_error.
int report_comparison(const std::vector<hasher::HashResult>& results, const std::string& expected) {
  std::string matched;
  for (const hasher::HashResult& result : results) {
    if (same_hash(result.hash, expected)) matched += (matched.empty() ? "" : ", ") + result.type;
  }
  if (matched.empty()) {
    std::cerr << "No match: no result equals " << expected << "\n";
    return exit_failed;
  }
  std::cerr << "Match: " << matched << "\n";
  return exit_ok;
}

}  // namespace

int run_single_hash(const CliOptions& options, const hasher::CancelToken& token) {
  const auto format = exporting::parse_export_format(options.format);
  if (!format) {
    std::cerr << "Unsupported export format: " << options.format << "\n";
    return exit_error;
  }
  hasher::HashOptions algorithms = options.algorithms;
  std::string expected;
  if (options.compare) {
    // A hash that cannot be compared is bad input, found before any file is read.
    expected = normalise_compare_hash(*options.compare);
    if (!is_hex(expected)) {
      std::cerr << "Compare: '" << expected << "' is not a hexadecimal hash\n";
      return exit_error;
    }
    // An explicit choice of algorithms is kept, even when none of them fits the length of the
    // expected hash.
    if (!options.algorithms_given) {
      // Only the algorithms whose hashes have the length of the one to compare with.
      algorithms = {};
      for (hasher::Algorithm algorithm : checksums::algorithms_of_length(expected.size())) algorithms.set(algorithm);
      if (algorithms.enabled.none()) {
        std::cerr << "Compare: no algorithm has a hash of " << expected.size() << " hexadecimal digits\n";
        return exit_error;
      }
    }
  }

  ProgressMeter meter(stderr);
  const std::string& input = options.inputs.front();
  // The text case is tested first, so the text "-" is hashed as that one character and does not
  // mean standard input.
  hasher::FileJobOutcome outcome = options.input_kind == InputKind::text ? hash_text(input, algorithms, token)
                                   : input == "-" ? hash_standard_input(algorithms, token, meter)
                                                  : hash_path(input, algorithms, token, meter);
  // The progress line must be gone before anything else is printed, or messages would run into it
  // on the terminal.
  meter.finish();

  if (std::holds_alternative<hasher::JobCancelled>(outcome)) {
    std::cerr << "Cancelled\n";
    return exit_interrupted;
  }
  if (!std::holds_alternative<hasher::FileHashes>(outcome)) {
    // As the coreutils tools do: the program, then the file the error is about.
    std::cerr << "tarnwick-cli: " << (options.input_kind == InputKind::text ? "" : input + ": ")
              << outcome_error_text(outcome) << "\n";
    return exit_error;
  }
  auto& results = std::get<hasher::FileHashes>(outcome).hashes;
  if (options.uppercase) {
    for (hasher::HashResult& result : results) {
      std::transform(result.hash.begin(), result.hash.end(), result.hash.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
  }
  try {
    // The export is rendered in full before it is inserted, so a RenderError leaves standard
    // output untouched. The flush makes a failed write show in the stream state tested below.
    std::cout << exporting::render_export(*format, results) << std::flush;
  } catch (const exporting::RenderError& error) {
    std::cerr << error.what() << "\n";
    return exit_error;
  }
  if (!std::cout) {
    std::cerr << "Failed to write the results to standard output\n";
    return exit_error;
  }
  return options.compare ? report_comparison(results, expected) : exit_ok;
}

}  // namespace tarnwick::cli
